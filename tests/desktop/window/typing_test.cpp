// Hindi through the input method while every core is busy: committed text arrives whole and in
// order however the input method cuts it up and however late the frames run, and the input
// method is told the text as it left it, before the frame delivers it.

#include <QInputMethodEvent>
#include <QInputMethodQueryEvent>
#include <QKeyEvent>
#include <QTextBoundaryFinder>
#include <atomic>
#include <thread>

#include "core/InputField.h"
#include "tests/desktop/window/WindowTest.h"

namespace arbook {
namespace {

using namespace test;

// Threads that keep every core busy until they go.
class BusyCores {
  public:
    BusyCores() {
        const unsigned cores = std::max(2u, std::thread::hardware_concurrency());
        for (unsigned i = 0; i < cores; ++i)
            threads_.emplace_back([this] {
                std::uint64_t spin = 0;
                while (!stop_.load(std::memory_order_relaxed))
                    spin = spin * 6364136223846793005u + 1;
                sink_.fetch_add(spin, std::memory_order_relaxed);
            });
    }
    ~BusyCores() {
        stop_ = true;
        for (std::thread& thread : threads_) thread.join();
    }
    BusyCores(const BusyCores&) = delete;
    BusyCores& operator=(const BusyCores&) = delete;

  private:
    std::atomic<bool> stop_{false};
    std::atomic<std::uint64_t> sink_{0};
    std::vector<std::thread> threads_;
};

Text ToText(const QString& text) {
    return Text(reinterpret_cast<const char16_t*>(text.utf16()),
                static_cast<std::size_t>(text.size()));
}

// The text's syllables as a reader sees them (grapheme clusters): what an input method commits
// one at a time.
QStringList Syllables(const QString& text) {
    QStringList parts;
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    qsizetype from = 0;
    while (finder.toNextBoundary() != -1) {
        parts.push_back(text.mid(from, finder.position() - from));
        from = finder.position();
    }
    return parts;
}

class TypingTest : public WindowTest {
  protected:
    // On the login panel, in the name field.
    void OpenName() {
        Open(ARBOOK_CONTENT_DIR);
        Click("Canvas/ConsentPanel/ExploreButton");
        name_ = Find("Canvas/LoginPanel/Name")->GetComponent<InputField>();
        Click("Canvas/LoginPanel/Name");
    }
    void Compose(const QString& preedit) {
        QInputMethodEvent event(preedit, {});
        QApplication::sendEvent(window_.get(), &event);
    }
    void Commit(const QString& text, int replaceFrom = 0, int replaceLength = 0) {
        QInputMethodEvent event;
        event.setCommitString(text, replaceFrom, replaceLength);
        QApplication::sendEvent(window_.get(), &event);
    }
    // What the input method is told: the text before the caret.
    QString BeforeCaret() const {
        QInputMethodQueryEvent query(Qt::ImSurroundingText | Qt::ImCursorPosition);
        QApplication::sendEvent(window_.get(), &query);
        return query.value(Qt::ImSurroundingText)
            .toString()
            .left(query.value(Qt::ImCursorPosition).toInt());
    }
    void Clear() {
        QTest::keyClick(window_.get(), Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(window_.get(), Qt::Key_Backspace);
        Frames(1);
        ASSERT_EQ(name_->GetText(), u"");
    }

    InputField* name_ = nullptr;
};

TEST_F(TypingTest, HindiCommittedThroughTheInputMethodWhileEveryCoreIsBusyArrivesWhole) {
    OpenName();
    // Conjuncts (a virama between consonants), vowel signs before and after their consonant, a
    // nukta, an anusvara and a candrabindu: every one a letter or a mark the name's filter keeps.
    const char* const words[] = {"प्रिया",    "प्रिया शर्मा", "क्षत्रिय", "श्रद्धा", "द्युति",
                                 "ज्ञानेश्वरी", "स्त्री",       "ज़ैनब",    "संगीता", "चाँदनी"};
    // How an input method may hand a word over: whole, a unit at a time, a syllable at a time
    // after composing it; and as the key events of a typing tool, a unit each.
    enum class Cut { Whole, Units, Syllables, Keys };
    const Cut cuts[] = {Cut::Whole, Cut::Units, Cut::Syllables, Cut::Keys};
    const BusyCores busy;
    for (const char* word : words) {
        for (const Cut cut : cuts) {
            SCOPED_TRACE(testing::Message() << word << ", cut " << static_cast<int>(cut));
            const QString text = QString::fromUtf8(word);
            QString told;
            switch (cut) {
                case Cut::Whole:
                    Commit(text);
                    break;
                case Cut::Units:
                    // All before one frame, as when the frames fall behind the typing.
                    for (const QChar unit : text) {
                        Commit(QString(unit));
                        told += unit;
                        EXPECT_EQ(BeforeCaret(), told) << "the input method sees what it gave";
                    }
                    break;
                case Cut::Syllables:
                    for (const QString& syllable : Syllables(text)) {
                        for (qsizetype i = 1; i <= syllable.size(); ++i) Compose(syllable.left(i));
                        Commit(syllable);
                        told += syllable;
                        EXPECT_EQ(BeforeCaret(), told);
                        // A frame that ran long.
                        window_->RunFrame(0.4f);
                    }
                    break;
                case Cut::Keys:
                    for (const QChar unit : text) {
                        QKeyEvent key(QEvent::KeyPress, 0, Qt::NoModifier, QString(unit));
                        QApplication::sendEvent(window_.get(), &key);
                    }
                    break;
            }
            Frames(1);
            EXPECT_EQ(name_->GetText(), ToText(text));
            EXPECT_EQ(BeforeCaret(), text);
            Clear();
        }
    }
}

TEST_F(TypingTest, AnInputMethodThatRewritesWhatItCommittedReplacesThoseUnits) {
    OpenName();
    // It gave ka, then rewrites it into the conjunct ksha.
    Commit(QString::fromUtf8("क"));
    Commit(QString::fromUtf8("क्ष"), -1, 1);
    Frames(1);
    EXPECT_EQ(name_->GetText(), u"क्ष");
    EXPECT_EQ(BeforeCaret(), QString::fromUtf8("क्ष"));

    // With the caret before the last letter, the units after it stay after it.
    Commit(QString::fromUtf8("मा"));
    Frames(1);
    QTest::keyClick(window_.get(), Qt::Key_Left);
    Commit(QString::fromUtf8("त"));
    Commit(QString::fromUtf8("त्र"), -1, 1);
    Frames(1);
    EXPECT_EQ(name_->GetText(), u"क्षत्रमा");
    EXPECT_EQ(BeforeCaret(), QString::fromUtf8("क्षत्र"));
    // Deleting before the caret, as an input method asks with no text to commit.
    Commit("", -3, 3);
    Frames(1);
    EXPECT_EQ(name_->GetText(), u"क्षमा");
}

TEST_F(TypingTest, TypingOverTheWholeTextAlsoReplacesWhatIsNotDeliveredYet) {
    OpenName();
    QTest::keyClicks(window_.get(), "Asha");
    Frames(1);
    // Typed, all selected and typed over, within one frame.
    QTest::keyClicks(window_.get(), " Rao");
    QTest::keyClick(window_.get(), Qt::Key_A, Qt::ControlModifier);
    Commit(QString::fromUtf8("आशा"));
    Frames(1);
    EXPECT_EQ(name_->GetText(), u"आशा");
    QTest::keyClicks(window_.get(), "x");
    QTest::keyClick(window_.get(), Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(window_.get(), Qt::Key_Backspace);
    Frames(1);
    EXPECT_EQ(name_->GetText(), u"");
}

}  // namespace
}  // namespace arbook
