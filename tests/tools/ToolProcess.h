#pragma once
// The command-line tools run as whole processes: their output, error output and exit code,
// and the shared libraries they load.
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace tovrik::test {

inline std::string ReadText(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

struct ToolRun {
    int exitCode = -1;
    std::string out, err;
};

// Runs command through the shell, its output and error output caught in files in dir.
inline ToolRun RunCommand(const std::string& command, const std::filesystem::path& dir) {
    const std::filesystem::path out = dir / "out.txt", err = dir / "err.txt";
    const int status = std::system((command + " >'" + out.string() + "' 2>'" + err.string() + "'").c_str());
    return {WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status), ReadText(out), ReadText(err)};
}

// The NEEDED entries of the program's dynamic section, as readelf prints them.
inline std::vector<std::string> NeededLibraries(const std::string& program, const std::filesystem::path& dir) {
    const ToolRun r = RunCommand("readelf -d '" + program + "'", dir);
    std::vector<std::string> needed;
    std::istringstream lines(r.out);
    for (std::string line; std::getline(lines, line);)
        if (line.find("(NEEDED)") != std::string::npos) needed.push_back(line);
    return needed;
}

}  // namespace tovrik::test
