#pragma once
// The handlers that code adds at run time to a widget's event (a click, a change of text, a
// press of a printed button, a target's report). A firing calls the handlers there were when it
// began, in the order they were added: one added meanwhile waits for the next firing, and a handler
// that destroys the widget ends the firing.

#include <cstddef>
#include <deque>
#include <functional>
#include <utility>

#include "core/Ref.h"

namespace arbook {

template <class... Args>
class Event {
  public:
    using Handler = std::function<void(Args...)>;

    void Add(Handler handler) { handlers_.push_back(std::move(handler)); }

    // A deque keeps the running handler in place while another is added.
    void Fire(const Lifetime& owner, Args... args) const {
        const std::size_t count = handlers_.size();
        for (std::size_t i = 0; i < count && owner.Alive(); ++i) handlers_[i](args...);
    }

  private:
    std::deque<Handler> handlers_;
};

}  // namespace arbook
