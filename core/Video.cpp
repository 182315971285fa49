/*
 * Passes play and stop requests to the runtime's video output, with playing_ recording what was
 * last asked.
 */
#include "core/Video.h"

#include "core/Runtime.h"

namespace arbook {

void VideoPlayer::Register(TypeBuilder<VideoPlayer>& type) {
    type.OptionalField("clip", &VideoPlayer::clip).Field("loop", &VideoPlayer::loop);
}

void VideoPlayer::Play() {
    if (clip.path.empty()) return;
    playing_ = true;
    Rt().Video().Play(*this, clip, loop);
}

void VideoPlayer::Stop() {
    // Without a Play before it, Stop never reaches the output.
    if (!playing_) return;
    playing_ = false;
    Rt().Video().Stop(*this);
}

void ScrollList::Register(TypeBuilder<ScrollList>& type) {
    type.Field("spacing", &ScrollList::spacing);
}

}  // namespace arbook
