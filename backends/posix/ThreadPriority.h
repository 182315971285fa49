#pragma once
// Lowering the calling thread's priority, for work that should give way to the app's own threads.

namespace arbook {

// The calling thread's niceness to 10: against one busy thread on its core it keeps about a tenth
// of the core, so what it does still gets done when other programs keep that core busy (at the
// lowest priority it would wait for them for seconds). Only this thread's, on Linux; elsewhere
// nothing changes.
void LowerThisThreadsPriority();

}  // namespace arbook
