// RAR 2.0 archives of stored members, made by code for the tests that read archives.
#pragma once

#include <string>
#include <utility>
#include <vector>

namespace OrvaneTest {

// A RAR archive holding the members (name, content) in order, each stored (not compressed).
std::string StoredRar(const std::vector<std::pair<std::string, std::string>>& members);
// One stored member.
std::string StoredRar(const std::string& name, const std::string& content);

} // namespace OrvaneTest
