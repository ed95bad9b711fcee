// A manual page as the Windows build has it: the page with the parts that describe
// Unix (its folders, terminal, signals, examples) put as the Windows build has them.
//
//   node windows_page.mjs PAGE.1 PAGE.sections OUT.1
//
// The .sections file holds, after any comment lines, directives on lines of their own:
//   .\" @section NAME      what follows, up to the next directive, is the page's whole
//                          section NAME; a section the page lacks goes before EXIT STATUS
//   .\" @replace           the lines that follow, up to @with, stand in the page...
//   .\" @with              ...and are put as the lines that follow, up to @end
//   .\" @end
// A block to replace that the page no longer holds stops the build, so that a page that
// changed under its Windows parts is seen at once.
import fs from "node:fs";

const [pagePath, sectionsPath, outPath] = process.argv.slice(2);
let page = fs.readFileSync(pagePath, "utf8").split("\n");
const directives = fs.readFileSync(sectionsPath, "utf8").split("\n");

const sections = [], replacements = [];
let current = null;
for (const line of directives) {
  const directive = line.match(/^\.\\" @(section|replace|with|end)\s*(.*)$/);
  if (!directive) {
    if (current) current.lines.push(line);
    continue;
  }
  const [, word, name] = directive;
  if (word === "section") {
    current = { name, lines: [] };
    sections.push(current);
  } else if (word === "replace") {
    current = { lines: [], with: null };
    replacements.push(current);
  } else if (word === "with") {
    current.old = current.lines;
    current.lines = [];
  } else {
    current.with = current.lines;
    current = null;
  }
}
for (const section of sections) {
  while (section.lines.length > 0 && section.lines[section.lines.length - 1] === "") section.lines.pop();
}

function find(lines, block) {
  for (let i = 0; i + block.length <= lines.length; ++i) {
    if (block.every((line, j) => lines[i + j] === line)) return i;
  }
  return -1;
}

for (const r of replacements) {
  const at = find(page, r.old);
  if (at < 0) {
    console.error(`${sectionsPath}: ${pagePath} no longer holds the lines starting "${r.old[0]}"`);
    process.exit(1);
  }
  page.splice(at, r.old.length, ...r.with);
}
for (const section of sections) {
  const heading = `.SH ${section.name}`;
  const start = page.indexOf(heading);
  const body = [heading, ...section.lines];
  if (start < 0) {
    const before = page.indexOf(".SH EXIT STATUS");
    page.splice(before < 0 ? page.length : before, 0, ...body);
    continue;
  }
  let end = start + 1;
  while (end < page.length && !page[end].startsWith(".SH ")) ++end;
  page.splice(start, end - start, ...body);
}
// The other program's page is an HTML file beside this one, not a section 1 manual page.
page = page.map((line) => {
  const reference = line.match(/^\.BR (magicitems(?:\\-tables)?) \(1\)(\S*)$/);
  if (!reference) return line;
  return reference[2] ? `.BR ${reference[1]} ${reference[2]}` : `.B ${reference[1]}`;
});
fs.writeFileSync(outPath, page.join("\n"));
