// The runtime's frame contract: step order, loads after the frame, routines, delayed calls,
// references to destroyed objects, template copies, keep-alive.

#include <functional>

#include <gtest/gtest.h>

#include "tests/support/TestApp.h"

namespace arbook {
namespace {

using nlohmann::json;

// Shared by all probes and tests in the process. Probes append one line per step, so the order of
// the lines is the order in which the engine ran them. Tests clear it just before the part they
// want to compare.
std::vector<std::string> journal;

// A component that does nothing but write down which of its steps ran, each line starting with its
// tag. Scene JSON sets it up through the registered fields, and tests drive it through the public
// methods.
class Probe final : public Component {
  public:
    static constexpr std::string_view TypeName = "Probe";
    // The strings are the contract with the rest of the tests: the scene JSON uses the field names
    // as keys, and Invoke finds an operation by the name given here. Renaming "Ping" here alone
    // would break PingLater.
    static void Register(TypeBuilder<Probe>& type) {
        type.Field("tag", &Probe::tag)
            .Field("destroySelfInUpdate", &Probe::destroySelfInUpdate)
            .OptionalField("peer", &Probe::peer)
            .OptionalField("partner", &Probe::partner)
            .Op("Start", &Probe::Start)
            .Op("Ping", &Probe::Ping);
    }

    void Awake() override { Note("awake"); }
    void Start() override { Note("start"); }
    // Destroying the owner does not cut the running method short. The second note proves that code
    // after Destroy still runs and can still read the tag.
    void Update() override {
        Note("update");
        if (destroySelfInUpdate) {
            Owner().Destroy();
            Note("still running after destroying itself");
        }
    }
    void Ping() { Note("ping"); }

    // StartRoutine runs Walk up to its first co_await before it returns, so "walk 1" is written
    // before "walk started".
    void BeginWalk() {
        StartRoutine(Walk());
        Note("walk started");
    }
    void PingLater(double seconds) { Invoke("Ping", seconds); }
    // Names an operation that Register does not add, to provoke the error line in the log.
    void InvokeMissing() { Invoke("NoSuchOperation", 0); }

    // Both references are written in the JSON as the path of an object. This one yields the object
    // itself, while partner yields the Probe found on that object.
    Ref<Object> peer;
    Ref<Probe> partner;

  private:
    // Has two kinds of wait, so a test can stop it at either one: the first ends in the next
    // frame, the second after 0.05 s of frame time. If the scene is replaced in between, the rest
    // never runs.
    Routine Walk() {
        Note("walk 1");
        co_await NextFrame();
        Note("walk 2");
        co_await Seconds(0.05);
        Note("walk 3");
    }
    void Note(const std::string& what) { journal.push_back(ToUtf8(tag) + " " + what); }

    Text tag;
    bool destroySelfInUpdate = false;
};

void RegisterProbe(ComponentRegistry& registry) {
    registry.Add<Probe>();
}

// Keys in extra are merged over the defaults, so they add fields such as peer and would replace
// the tag if they named it. With active false the object is still created, but hidden.
json ProbeObject(const std::string& name, json extra = json::object(), bool active = true) {
    json probe{{"type", "Probe"}, {"tag", name}};
    probe.update(extra);
    return {{"name", name}, {"active", active}, {"components", {probe}}};
}

// GoogleTest makes a new fixture object for each test, so the bundle starts empty by itself. The
// journal is global and has to be cleared in SetUp.
class RuntimeTest : public ::testing::Test {
  protected:
    void SetUp() override { journal.clear(); }

    // Dereferences both lookups unchecked, so the path must name a living object that carries a
    // Probe.
    Probe& ProbeAt(test::TestApp& app, const std::string& path) {
        return *app.Find(path)->GetComponent<Probe>();
    }

    test::TestBundle bundle;
};

TEST_F(RuntimeTest, StepsRunInTheContractsOrder) {
    bundle.Scene("Main", json::array({ProbeObject("A"), ProbeObject("B", json::object(), false)}));
    // The app creates the first scene while it is being constructed, so the Probe type has to be
    // registered through this argument and not afterwards.
    test::TestApp app(bundle.Path(), {}, RegisterProbe);
    EXPECT_EQ(journal, (std::vector<std::string>{"A awake", "B awake"}))
        << "creation steps run for inactive objects too, start steps wait for the first frame";

    // Input in the scene's first frame finds A started; B, shown by that input, starts before
    // any per-frame step of the frame.
    journal.clear();
    // The callback is held until the input step of the next frame. That step falls between A's
    // start and the updates, which leaves room for B to start and still get its update in the same
    // frame.
    app.engine->PostInput([&app] {
        journal.push_back("input");
        app.Find("B")->Show();
    });
    app.Frames();
    EXPECT_EQ(journal,
              (std::vector<std::string>{"A start", "input", "B start", "A update", "B update"}));

    journal.clear();
    // Hidden objects get no update. B was started in the frame before, so it does not start a
    // second time.
    app.Find("A")->Hide();
    app.Frames();
    EXPECT_EQ(journal, (std::vector<std::string>{"B update"}));
}

TEST_F(RuntimeTest, ARoutineRunsToItsFirstWaitBeforeStartingReturns) {
    bundle.Scene("Main", json::array({ProbeObject("A")}));
    test::TestApp app(bundle.Path(), {}, RegisterProbe);
    app.Frames();
    journal.clear();

    ProbeAt(app, "A").BeginWalk();
    EXPECT_EQ(journal, (std::vector<std::string>{"A walk 1", "A walk started"}));

    journal.clear();
    app.Frames();  // the next frame: after the per-frame steps
    EXPECT_EQ(journal, (std::vector<std::string>{"A update", "A walk 2"}));

    // 0.05 s at 1/60 s a frame: the third frame after the wait began.
    journal.clear();
    // Two frames make about 0.033 s, short of 0.05 s. The third reaches it, and because routines
    // resume after the per-frame steps, "walk 3" is the last line.
    app.Frames(2);
    EXPECT_EQ(std::count(journal.begin(), journal.end(), "A walk 3"), 0);
    app.Frames();
    EXPECT_EQ(journal.back(), "A walk 3");
}

TEST_F(RuntimeTest, DelayedCallsFindOperationsByName) {
    bundle.Scene("Main", json::array({ProbeObject("A")}));
    test::TestApp app(bundle.Path(), {}, RegisterProbe);
    app.Frames();
    // 0.1 s is six frames of 1/60 s: after five only about 0.083 s have passed, and the sixth
    // makes the call.
    ProbeAt(app, "A").PingLater(0.1);
    journal.clear();
    app.Frames(5);
    EXPECT_EQ(std::count(journal.begin(), journal.end(), "A ping"), 0);
    app.Frames();
    EXPECT_EQ(journal.back(), "A ping");

    // No frame runs between this call and the check, so the name is looked up when Invoke is
    // called and not when the delay ends.
    ProbeAt(app, "A").InvokeMissing();
    EXPECT_NE(app.Lines().find("log error Probe on \"A\": no operation \"NoSuchOperation\""),
              std::string::npos);
}

TEST_F(RuntimeTest, ALoadTakesEffectAfterTheFrameAndEndsTheOldScenesRoutines) {
    bundle.Scene("Main", json::array({ProbeObject("A")}));
    bundle.Scene("Second", json::array({ProbeObject("C")}));
    test::TestApp app(bundle.Path(), {}, RegisterProbe);
    app.Frames();
    Ref<Object> oldObject = app.Find("A");
    ProbeAt(app, "A").BeginWalk();
    // A delay of zero still waits for the frame: the ping shows up after the journal is cleared,
    // behind the update and the resumed routine.
    ProbeAt(app, "A").PingLater(0);

    journal.clear();
    // Only requests the load. The active scene stays "Main" until the frame has finished.
    app.engine->Scenes().LoadScene(u"Second");
    EXPECT_EQ(app.ActiveScene(), "Main");
    app.Frames();
    // The old scene finishes its frame, then the new one is created; its start waits.
    EXPECT_EQ(journal, (std::vector<std::string>{"A update", "A walk 2", "A ping", "C awake"}));
    EXPECT_EQ(app.ActiveScene(), "Second");
    EXPECT_FALSE(oldObject);

    journal.clear();
    // Ten frames are about 0.167 s, well past the routine's 0.05 s wait, so "walk 3" would have
    // appeared by now if the routine had survived the load.
    app.Frames(10);
    EXPECT_EQ(journal.front(), "C start");
    EXPECT_EQ(std::count(journal.begin(), journal.end(), "A walk 3"), 0);

    // A reload makes the components anew, and they start again.
    journal.clear();
    // Loads the active scene again by its index. The old C still gets its update in that frame,
    // the new C is created at the end of it, and its start and first update come in the second
    // frame.
    app.engine->Scenes().LoadScene(app.engine->Scenes().ActiveSceneIndex());
    app.Frames(2);
    EXPECT_EQ(journal, (std::vector<std::string>{"C update", "C awake", "C start", "C update"}));
}

TEST_F(RuntimeTest, ReferencesReadNoneOnceTheirTargetIsDestroyed) {
    bundle.Scene("Main", json::array({{{"name", "Panel"}, {"children", {ProbeObject("Inner")}}},
                                      ProbeObject("Self", {{"destroySelfInUpdate", true}})}));
    test::TestApp app(bundle.Path(), {}, RegisterProbe);
    Ref<Object> panel = app.Find("Panel");
    Ref<Object> inner = app.Find("Panel/Inner");
    Ref<Probe> probe = &ProbeAt(app, "Panel/Inner");
    Ref<Object> self = app.Find("Self");

    // The references go empty at once, without a frame in between, for the destroyed object, its
    // child and the component on that child.
    panel->Destroy();
    EXPECT_FALSE(panel);
    EXPECT_FALSE(inner);
    EXPECT_FALSE(probe);
    EXPECT_EQ(app.Find("Panel"), nullptr);

    journal.clear();
    // No frame has run before this, so Inner was destroyed before it could start and leaves no
    // line. The second frame adds nothing for Self either, since it destroyed itself in the first.
    app.Frames(2);
    EXPECT_FALSE(self);
    EXPECT_EQ(journal, (std::vector<std::string>{"Self start", "Self update",
                                                 "Self still running after destroying itself"}));
}

// Paths resolve through each parent's index of its children by name; every change to the
// children (a copy, a rename, a destroy, a move to the keep-alive roots) shows in the next lookup,
// and "Name#N" keeps its order: a child whose own name is the segment first, then the Nth child
// called Name.
TEST_F(RuntimeTest, PathsFollowEveryChangeToTheChildren) {
    bundle.Scene("Main", json::array({{{"name", "Holder"},
                                       {"children", json::array({{{"name", "Card"}},
                                                                 {{"name", "Other"}},
                                                                 {{"name", "Card#2"}}})}}}));
    test::TestApp app(bundle.Path());
    app.Frames();
    Object* holder = app.Find("Holder");
    Object* card = app.Find("Holder/Card");
    Object* literal = app.Find("Holder/Card#2");
    ASSERT_NE(card, nullptr);
    ASSERT_NE(literal, nullptr);
    // Copies keep the name and go behind the existing children, so the order is Card, Other,
    // Card#2, second, third. The child literally named "Card#2" hides second from that path for as
    // long as it exists.
    Object* second = card->CopyUnder(*holder);
    Object* third = card->CopyUnder(*holder);
    ASSERT_NE(third, nullptr);

    struct Step {
        const char* name;
        std::function<void()> change;
        std::vector<std::pair<std::string, Object*>> found;
    };
    // The steps build on each other and only make sense in this order. Numbering starts at 1, so
    // "Card#0" and a bare "Card#" find nothing. Once the first Card is destroyed, second becomes
    // number 1 and third number 2, but "Card#2" reaches third only when the literal child is gone
    // too.
    const Step steps[] = {
        {"two copies of Card",
         [] {},
         {{"Holder/Card", card},
          {"Holder/Card#1", card},
          {"Holder/Card#2", literal},
          {"Holder/Card#3", third},
          {"Holder/Card#4", nullptr},
          {"Holder/Card#0", nullptr},
          {"Holder/Card#", nullptr},
          {"Holder/Other#1", app.Find("Holder/Other")}}},
        {"the second renamed",
         [&] { second->SetName(u"Renamed"); },
         {{"Holder/Renamed", second}, {"Holder/Card#3", nullptr}, {"Holder/Card#2", literal}}},
        {"the second named Card again, in its place among the children",
         [&] { second->SetName(u"Card"); },
         {{"Holder/Renamed", nullptr}, {"Holder/Card#3", third}, {"Holder/Card", card}}},
        {"the first destroyed",
         [&] { card->Destroy(); },
         {{"Holder/Card", second}, {"Holder/Card#1", second}, {"Holder/Card#3", nullptr}}},
        {"the literal Card#2 destroyed", [&] { literal->Destroy(); }, {{"Holder/Card#2", third}}},
        {"the last kept alive",
         [&] { third->KeepAlive(); },
         {{"Holder/Card", second}, {"Card", third}, {"Holder/Card#2", nullptr}}},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        step.change();
        for (const auto& [path, expected] : step.found) {
            SCOPED_TRACE(path);
            EXPECT_EQ(app.Find(path), expected);
        }
    }
}

TEST_F(RuntimeTest, ACopiedTemplatesReferencesPointIntoTheCopy) {
    // Both references point inside the template, so a copy has to redirect them to its own child.
    // The child's peer points to "Outside", which is not copied, and has to stay as it is.
    json templateObject =
        ProbeObject("Template", {{"peer", "Template/Child"}, {"partner", "Template/Child"}});
    templateObject["rect"] = {{"anchorMin", {0.5, 0.5}}, {"offsetMax", {120, 40}}};
    templateObject["children"] = {ProbeObject("Child", {{"peer", "Outside"}})};
    bundle.Scene("Main",
                 json::array({templateObject, {{"name", "Outside"}}, {{"name", "Holder"}}}));
    test::TestApp app(bundle.Path(), {}, RegisterProbe);
    app.Frames();

    journal.clear();
    // The copy's creation steps run inside this call, parent before child. Its start steps wait
    // for the next frame.
    Object* copy = app.Find("Template")->CopyUnder(*app.Find("Holder"));
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy, app.Find("Holder/Template"));
    EXPECT_EQ(journal, (std::vector<std::string>{"Template awake", "Child awake"}));

    const Probe& copied = *copy->GetComponent<Probe>();
    Object* copiedChild = copy->Find("Child");
    EXPECT_EQ(copied.peer.Get(), copiedChild);
    EXPECT_EQ(copied.partner.Get(), copiedChild->GetComponent<Probe>());
    EXPECT_EQ(copiedChild->GetComponent<Probe>()->peer.Get(), app.Find("Outside"));
    EXPECT_EQ(copy->Layout(), app.Find("Template")->Layout());

    journal.clear();
    app.Frames();
    // The copies share the originals' tags. Each tag starts only once, because the originals
    // started in the first frame, but updates twice, because original and copy are both active.
    EXPECT_EQ(journal,
              (std::vector<std::string>{"Template start", "Child start", "Template update",
                                        "Child update", "Template update", "Child update"}));
}

TEST_F(RuntimeTest, KeptAliveObjectsSurviveLoads) {
    bundle.Scene("Main", json::array({ProbeObject("Music"), ProbeObject("A")}));
    bundle.Scene("Second", json::array({ProbeObject("C")}));
    test::TestApp app(bundle.Path(), {}, RegisterProbe);
    app.Frames();
    Ref<Object> music = app.Find("Music");
    // Takes Music out of the scene's own objects, so the load that destroys the rest of "Main"
    // passes it by. It stays reachable under its old root path.
    music->KeepAlive();
    app.engine->Scenes().LoadScene(u"Second");
    app.Frames();
    journal.clear();
    app.Frames();
    EXPECT_TRUE(music);
    EXPECT_EQ(app.Find("Music"), music.Get());
    // Music has an update but no second start: it is the same object carried over, not one created
    // anew.
    EXPECT_EQ(journal, (std::vector<std::string>{"C start", "C update", "Music update"}))
        << "the scene's objects come first, then what is kept alive";
}

}  // namespace
}  // namespace arbook
