// The whole-process floor for tovrik-score: read a file and parse it with pugixml, nothing else.
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>

#include <pugixml.hpp>

int main(int argc, char** argv) {
    if (argc != 2) return 2;
    std::ifstream in(argv[1], std::ios::binary);
    if (!in) return 1;
    std::string text(std::istreambuf_iterator<char>(in), {});
    pugi::xml_document doc;
    return doc.load_buffer(text.data(), text.size()) ? 0 : 1;
}
