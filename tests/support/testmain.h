#pragma once
// Entry point for every test executable: offscreen platform, Turkish number formats.
#include <QApplication>
#include <QLocale>
#include <QtTest>

namespace testsupport {
inline void prepareTestEnvironment()
{
    QLocale::setDefault(QLocale(QLocale::Turkish, QLocale::Turkey));
}
} // namespace testsupport

// One main for both: `childStep` runs after the application is made and may return.
#define KORVEL_TEST_MAIN_WITH(TestObject, childStep)                                                                   \
    int main(int argc, char *argv[])                                                                                   \
    {                                                                                                                  \
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))                                                            \
            qputenv("QT_QPA_PLATFORM", "offscreen");                                                                   \
        QApplication app(argc, argv);                                                                                  \
        app.setAttribute(Qt::AA_Use96Dpi, true);                                                                       \
        testsupport::prepareTestEnvironment();                                                                         \
        childStep TestObject tc;                                                                                       \
        QTEST_SET_MAIN_SOURCE_PATH                                                                                     \
        return QTest::qExec(&tc, argc, argv);                                                                          \
    }

#define KORVEL_TEST_MAIN(TestObject) KORVEL_TEST_MAIN_WITH(TestObject, )

// The same for a test that also plays the program in a child process of itself: with the
// environment variable `Variable` set, main returns what `child(value)` returns (the exit
// code the program's main would) instead of running the tests.
#define KORVEL_TEST_MAIN_WITH_CHILD(TestObject, Variable, child)                                                       \
    KORVEL_TEST_MAIN_WITH(TestObject, if (qEnvironmentVariableIsSet(Variable)) return child(qgetenv(Variable));)
