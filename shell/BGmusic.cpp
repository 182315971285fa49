/*
 * Awake settles through one shared reference which keeper stays: the first claims it, and a later
 * one that finds it set destroys its own object.
 */
#include "shell/BGmusic.h"

namespace arbook {

void BGmusic::Register(TypeBuilder<BGmusic>& /*type*/) {}

void BGmusic::Awake() {
    if (instance) {
        Owner().Destroy();
        return;
    }
    instance = this;
    Owner().KeepAlive();
}

}  // namespace arbook
