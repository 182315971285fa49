#pragma once
// The one Qt application of the window tests' program, made on first use and kept to its end: the
// test files of this folder run in one process, where Qt allows a single application object.

#include <QApplication>

namespace arbook::test {

inline QApplication& WindowApplication() {
    static int argc = 1;
    static char name[] = "desktop_tests";
    static char* argv[] = {name, nullptr};
    static QApplication* app = new QApplication(argc, argv);
    return *app;
}

}  // namespace arbook::test
