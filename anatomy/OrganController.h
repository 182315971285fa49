#pragma once
// The organ controller: one model, its printed buttons and its narrations, driven by the rows of
// its organ configuration. It keeps no state: every event overwrites what is shown and what plays.

#include <cstdint>
#include <string>
#include <vector>

#include "anatomy/OrganConfiguration.h"
#include "core/Audio.h"
#include "core/Object.h"
#include "core/Reflection.h"
#include "core/Tracking.h"

namespace arbook {

// A configuration with names resolved to indices, checked once when the type is registered.
struct OrganRules {
    enum class Cell : std::int8_t { Untouched, On, Off };
    struct Row {
        std::vector<Cell> pieces;
        int plays = -1;  // index into the narrations, -1 for none
    };
    struct Button {
        int handler;
        std::size_t field;  // index into the buttons as declared
        std::size_t press;  // rows
        std::size_t release;
    };

    std::string name;
    std::size_t pieces = 0;
    std::size_t buttonFields = 0;
    std::size_t narrations = 0;
    std::vector<Row> rows;
    std::vector<Button> buttons;  // registration order
    std::size_t start = 0;
    std::size_t stop = 0;

    // Throws std::logic_error naming the organ and the row when the table does not add up.
    static OrganRules Resolve(const OrganConfiguration& organ);
};

class OrganController final : public Component {
  public:
    explicit OrganController(const OrganRules& rules);

    // The type's fields (pieces, buttons, narrations) and operations, under the configuration's
    // names.
    static void Describe(const OrganConfiguration& organ, const OrganRules& rules,
                         TypeBuilder<OrganController>& type);

    // Applies the Start row, then registers the press handlers of every button, then their
    // release handlers. Scene data may run it again; the handlers then run twice per event.
    void Start() override;
    void Stop() { Apply(rules_.rows[rules_.stop]); }
    void OnButtonPressed(std::size_t button) { Apply(rules_.rows[rules_.buttons[button].press]); }
    void OnButtonReleased(std::size_t button) {
        Apply(rules_.rows[rules_.buttons[button].release]);
    }

  private:
    void Apply(const OrganRules::Row& row);

    const OrganRules& rules_;
    std::vector<Ref<Object>> pieces;
    std::vector<Ref<VirtualButton>> buttons;
    std::vector<Ref<AudioSource>> narrations;
};

// The catalogue's rules, resolved once for the life of the program.
const std::vector<OrganRules>& OrganRulesCatalogue();

}  // namespace arbook
