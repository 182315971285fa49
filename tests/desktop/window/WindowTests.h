#pragma once
// What the window's test files share: the one application object of the test program.

#include <QApplication>

namespace arbook::test {

// Made on first use, once for every test file of the program: Qt allows one.
inline QApplication& Qt() {
    static int argc = 1;
    static char name[] = "window_tests";
    static char* argv[] = {name, nullptr};
    static QApplication* app = new QApplication(argc, argv);
    return *app;
}

}  // namespace arbook::test
