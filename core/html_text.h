// Text as it reads in HTML, for what the exports and the journals write into a page: a
// table line may hold any of these, and it must show as written, not as markup.
#pragma once

#include <string>

// & < > " ' as entities; every other byte as it is (UTF-8 passes through whole).
std::string HtmlEscaped(const std::string& utf8);
