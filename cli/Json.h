#pragma once
// The little JSON the commands print for scripts (check --json, generate
// --list --json): objects whose members keep the order they were added in,
// strings escaped, numbers in the general form the listings use.

#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace quadralis {

// `text` as a JSON string: quotes, backslashes and control characters
// escaped, bytes that are no UTF-8 replaced by U+FFFD.
std::string JsonString(std::string_view text);

// A double in the general form (15 significant digits, "1E+20").
std::string JsonNumber(double value);

// [a, b, ...] of JSON values.
std::string JsonArray(const std::vector<std::string> &values, bool oneLine = true);

// One object; `add` takes a value that is JSON text already.
class JsonObject {
public:
    JsonObject &add(std::string_view key, std::string value);
    JsonObject &add(std::string_view key, long long number) { return add(key, std::to_string(number)); }
    // Members one a line, two spaces in; or all on one line.
    std::string text(bool oneLine = false) const;

private:
    std::vector<std::pair<std::string, std::string>> members_;
};

}  // namespace quadralis
