// main() of a folder's test program: `tests_orders tst_grablist [QTest
// arguments...]` runs the suite of tst_grablist.cpp alone, in a process of its
// own, as if it were its own program.
#include "QxTestSuite.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <vector>

// Shares a unity batch with test files: nothing here is file-local, so no
// name of theirs can clash with it.
namespace QxTestSuites {

std::map<std::string, Main> &suites()
{
    static std::map<std::string, QxTestSuites::Main> registered;
    return registered;
}

// The suite that a suite's own child process (started again from
// QCoreApplication::applicationFilePath(), without the suite's name) belongs to.
constexpr const char *suiteVariable = "QX_TEST_SUITE";

int usage(const char *program)
{
    std::fprintf(stderr, "usage: %s <suite> [test functions and options of QTest]\nsuites:", program);
    for (const auto &suite : suites())
        std::fprintf(stderr, " %s", suite.first.c_str());
    std::fprintf(stderr, "\n");
    return 2;
}

} // namespace QxTestSuites

bool QxTestSuites::add(const char *file, Main main)
{
    std::string name = file;
    if (const auto slash = name.find_last_of("/\\"); slash != std::string::npos)
        name.erase(0, slash + 1);
    if (const auto dot = name.rfind('.'); dot != std::string::npos)
        name.erase(dot);
    if (!suites().emplace(name, main).second) {
        std::fprintf(stderr, "two suites are named %s\n", name.c_str());
        std::abort();
    }
    return true;
}

int main(int argc, char *argv[])
{
    using namespace QxTestSuites;
    if (argc > 1) {
        if (const auto suite = suites().find(argv[1]); suite != suites().end()) {
            setenv(suiteVariable, argv[1], 1);
            // The suite sees the program and the arguments after its name.
            std::vector<char *> arguments(argv, argv + argc + 1);
            arguments.erase(arguments.begin() + 1);
            return suite->second(argc - 1, arguments.data());
        }
    }
    if (const char *inherited = std::getenv(suiteVariable)) {
        if (const auto suite = suites().find(inherited); suite != suites().end())
            return suite->second(argc, argv);
    }
    return usage(argc > 0 ? argv[0] : "tests");
}
