// The batch rolls as Markdown, to paste into a game master's session notes: items as a
// numbered list, a weapon as a short block under its own heading.
#pragma once

#include <string>

// The item just rolled, as item `number` of the list.
std::string ItemMarkdown(int number);
// The weapon just rolled and its sheet; a blank line before every weapon but the first.
std::string WeaponMarkdown(int number);
// "Level 12: 5 magic items", and a blank line before the list when a hoard follows.
std::string ItemCountMarkdown(int level, int count, bool listFollows);
// Text that reads as it stands in Markdown, every character it could take for markup
// escaped.
std::string MarkdownEscaped(const std::string& utf8);
