// main() of a folder's test program: `tests_orders tst_grablist [QTest
// arguments...]` runs the suite of tst_grablist.cpp alone, in a process of its
// own, as if it were its own program, in a home of its own.
#include "QxTestSuite.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <string>
#include <system_error>
#include <vector>

#include <sys/stat.h>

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

// A fresh, empty home for one run of a suite: HOME and the XDG folders point
// into a folder made now under the temporary folder and removed when the run
// ends, so no run sees the real home, nor what an earlier run, a run beside
// it or another build folder left behind. The suite's own child processes
// inherit it.
class RunHome
{
public:
    explicit RunHome(const std::string &suite)
    {
        const char *tmp = std::getenv("TMPDIR");
        std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/qx-" + suite + "-XXXXXX";
        if (!mkdtemp(pattern.data())) {
            std::fprintf(stderr, "no home for %s in %s: %s\n", suite.c_str(), pattern.c_str(), std::strerror(errno));
            return;
        }
        m_path = pattern;
        const std::string runtime = m_path + "/runtime";
        // The runtime folder is the user's alone, or Qt and PulseAudio refuse it.
        if (mkdir(runtime.c_str(), 0700) != 0) {
            std::fprintf(stderr, "no runtime folder %s: %s\n", runtime.c_str(), std::strerror(errno));
            return;
        }
        setenv("HOME", m_path.c_str(), 1);
        setenv("XDG_CONFIG_HOME", (m_path + "/config").c_str(), 1);
        setenv("XDG_DATA_HOME", (m_path + "/data").c_str(), 1);
        setenv("XDG_CACHE_HOME", (m_path + "/cache").c_str(), 1);
        setenv("XDG_RUNTIME_DIR", runtime.c_str(), 1);
        m_ready = true;
    }
    ~RunHome()
    {
        if (m_path.empty())
            return;
        std::error_code ignored;
        std::filesystem::remove_all(m_path, ignored);
    }
    RunHome(const RunHome &) = delete;
    RunHome &operator=(const RunHome &) = delete;

    bool ready() const { return m_ready; }

private:
    std::string m_path;
    bool m_ready = false;
};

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
            const RunHome home(argv[1]);
            if (!home.ready())
                return 1;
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
