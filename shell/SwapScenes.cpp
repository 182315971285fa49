#include "shell/SwapScenes.h"

#include "shell/BGmusic.h"

namespace arbook {

void SwapScenes::Register(TypeBuilder<SwapScenes>& /*type*/) {}

void SwapScenes::Update() {
    if (Input().KeyDown(Key::Space)) Scenes().LoadScene(Scenes().ActiveSceneIndex() + 1);
    // The load waits for the end of the frame: this still looks at the scene the frame began in.
    const Text scene = Scenes().ActiveSceneName();
    if ((scene == u"AnaARSceneEnglish" || scene == u"AnaARSceneHindi") && BGmusic::Instance())
        BGmusic::Instance()->Owner().Destroy();
}

}  // namespace arbook
