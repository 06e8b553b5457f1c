// A stand-in for a text editor in the hand-over tests. Its last argument is the file;
// earlier ones are recorded, one per line, in the file --record= names. --mode= says what
// it does to the file:
//   now      rewrite it at once and end
//   later    wait 1.1 s, rewrite it, end
//   keep     hold it open 0.6 s without changing it, end
//   quit     end at once, the file untouched (it went on to another instance)
//   delete   remove it and end
//   linger   wait --seconds= (default 5), untouched, end
#include <chrono>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

namespace {

void rewrite(const std::string& path) {
    std::string text;
    {
        std::ifstream in(path, std::ios::binary);
        text.assign(std::istreambuf_iterator<char>(in), {});
    }
    // The same length, other bytes: only the contents tell it changed.
    for (char& c : text)
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 'a' + 'A');
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << text << "edited\r\n";
}

void sleepFor(double seconds) {
    std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 2)
        return 2;
    std::string record, mode = "now";
    double seconds = 5;
    std::vector<std::string> arguments(argv + 1, argv + argc);
    for (const std::string& a : arguments) {
        if (a.rfind("--record=", 0) == 0)
            record = a.substr(9);
        else if (a.rfind("--mode=", 0) == 0)
            mode = a.substr(7);
        else if (a.rfind("--seconds=", 0) == 0)
            seconds = std::stod(a.substr(10));
    }
    if (!record.empty()) {
        std::ofstream out(record, std::ios::binary | std::ios::trunc);
        for (const std::string& a : arguments)
            out << a << '\n';
    }
    const std::string path = arguments.back();
    if (mode == "now") {
        rewrite(path);
    } else if (mode == "later") {
        sleepFor(1.1);
        rewrite(path);
    } else if (mode == "keep") {
        std::ifstream held(path, std::ios::binary);
        sleepFor(0.6);
    } else if (mode == "delete") {
        std::remove(path.c_str());
    } else if (mode == "linger") {
        sleepFor(seconds);
    }
    return 0;
}
