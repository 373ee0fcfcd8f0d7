// Reading the scripted answers of the fakes of the analysis libraries from the environment, and logging
// their calls to FAKE_OUTSIDE_LOG.
#pragma once

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace fakes {

inline void LogCall(const std::string& line) {
  if (const char* log = std::getenv("FAKE_OUTSIDE_LOG")) std::ofstream(log, std::ios::app) << line << "\n";
}

// The records of `variable`: records separated by ';', numbers by ','.
inline std::vector<std::vector<int>> ScriptedRecords(const char* variable) {
  std::vector<std::vector<int>> records;
  const char* text = std::getenv(variable);
  std::stringstream all(text ? text : "");
  std::string record;
  while (std::getline(all, record, ';')) {
    std::stringstream numbers(record);
    std::string number;
    records.emplace_back();
    while (std::getline(numbers, number, ',')) records.back().push_back(std::atoi(number.c_str()));
  }
  return records;
}

}  // namespace fakes
