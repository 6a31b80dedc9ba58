// nh_scene_format [DOC]: prints the settings of every component and behaviour the game's
// scenes may name, as Markdown; with DOC, rewrites the part of DOC between the markers
// "<!-- components: generated -->" and "<!-- components: end -->".
#include <cstdio>
#include <fstream>
#include <iostream>
#include <sstream>

#include "engine/loader/writer.h"
#include "app/game_registry.h"

int main(int argc, char** argv) {
  const std::string table = nh::describeRegistry(nh::gameRegistry());
  if (argc < 2) {
    std::cout << table;
    return 0;
  }
  std::ifstream in(argv[1]);
  std::stringstream text;
  text << in.rdbuf();
  std::string doc = text.str();
  const std::string begin = "<!-- components: generated -->", end = "<!-- components: end -->";
  const std::size_t b = doc.find(begin), e = doc.find(end);
  if (!in || b == std::string::npos || e == std::string::npos || e < b) {
    std::fprintf(stderr, "nh_scene_format: %s has no \"%s\" ... \"%s\" markers\n", argv[1],
                 begin.c_str(), end.c_str());
    return 2;
  }
  doc = doc.substr(0, b + begin.size()) + "\n\n" + table + "\n" + doc.substr(e);
  std::ofstream(argv[1]) << doc;
  return 0;
}
