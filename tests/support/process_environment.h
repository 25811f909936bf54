#pragma once
// The environment and argument vectors for a program a test starts: ours,
// with changes, in the form execve takes.
#include <unistd.h>  // environ, with _GNU_SOURCE (g++'s default)

#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace test_support {

// A variable to set (a value) or to remove (no value).
using EnvironmentChange = std::pair<std::string, std::optional<std::string>>;

// This process's environment with the changes applied in order, as
// "NAME=value" words.
inline std::vector<std::string> environmentWith(const std::vector<EnvironmentChange>& changes) {
  std::map<std::string, std::string> variables;
  for (char** variable = environ; *variable; ++variable) {
    const std::string word = *variable;
    const size_t equals = word.find('=');
    if (equals != std::string::npos) variables[word.substr(0, equals)] = word.substr(equals + 1);
  }
  for (const auto& [name, value] : changes) {
    if (value)
      variables[name] = *value;
    else
      variables.erase(name);
  }
  std::vector<std::string> words;
  for (const auto& [name, value] : variables) words.push_back(name + "=" + value);
  return words;
}

// Pointers to the words, ending in null; valid while the words are.
inline std::vector<char*> pointersTo(std::vector<std::string>& words) {
  std::vector<char*> pointers;
  for (std::string& word : words) pointers.push_back(word.data());
  pointers.push_back(nullptr);
  return pointers;
}

}  // namespace test_support
