#include "forms/FeedbackForm.h"

#include <string>
#include <utility>

#include "core/Configuration.h"
#include "core/Http.h"
#include "core/Runtime.h"

namespace arbook {

FeedbackForm::FeedbackForm(const FeedbackFormType& form) : boxes(form.boxes.size()) {}

void FeedbackForm::Describe(const FeedbackFormType& form, TypeBuilder<FeedbackForm>& type) {
    for (std::size_t i = 0; i < form.boxes.size(); ++i)
        type.ElementField(std::string(form.boxes[i]), &FeedbackForm::boxes, i);
    type.Field("URL", &FeedbackForm::URL)
        .Field("clearBoxes", &FeedbackForm::clearBoxes)
        .Field("onSent", &FeedbackForm::onSent)
        .Op("Send", &FeedbackForm::Send);
}

void FeedbackForm::SetDefaults() {
    URL = Rt().Config().Get("feedback-endpoint");
}

void FeedbackForm::Send() {
    std::vector<Text> texts;
    texts.reserve(boxes.size());
    // A box destroyed since the scene loaded still holds its place, as an empty answer.
    for (const auto& box : boxes) texts.push_back(box ? box->GetText() : Text());
    StartRoutine(Post(std::move(texts)));
    if (clearBoxes)
        for (const auto& box : boxes)
            if (box) box->SetText({});
    // A binding may load a scene or destroy this form: run from a copy.
    const auto bindings = onSent;
    for (const auto& binding : bindings)
        if (Component* target = binding.target.Get()) binding.op->call(*target);
}

Routine FeedbackForm::Post(std::vector<Text> feedbackTexts) {
    FormFields fields;
    fields.reserve(feedbackTexts.size());
    for (Text& text : feedbackTexts) fields.emplace_back(Text(kFeedbackKey), std::move(text));
    // The routine holds the request until it has completed; the outcome is not read.
    const auto request = Rt().Http().PostForm(URL, fields);
    co_await WebRequestDone(request);
}

}  // namespace arbook
