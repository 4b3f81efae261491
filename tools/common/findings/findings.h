// What `letterwick check` found, gathered while it reads a font and printed as text or JSON.
#pragma once

#include <cstdio>
#include <string>
#include <vector>

enum class Severity {
    kChanges,  // the plug-in draws otherwise than the font's author meant
    kNote,     // worth knowing; drawing is as meant
};

struct Finding {
    Severity severity;
    std::string code;        // a short stable name for scripts, e.g. "page-missing"
    std::string message;     // one plain sentence or two, line-agnostic
    std::vector<int> lines;  // lines of the descriptor it is about, in order; empty: the whole font
    std::string mend;        // the letterwick call that mends it ("convert", ...); empty: none
};

class Findings {
  public:
    // A finding with the same code and message as an earlier one adds its line to it, so a
    // fault repeated on many lines is reported once with all its lines.
    void Add(Severity severity, const std::string& code, int line, const std::string& message);
    void AddForFont(Severity severity, const std::string& code, const std::string& message) {
        Add(severity, code, 0, message);
    }

    const std::vector<Finding>& all() const { return findings_; }
    std::vector<Finding>& all() { return findings_; }
    bool ChangesDrawing() const;

  private:
    std::vector<Finding> findings_;
};

// "file:12: changes drawing: ..." lines, a finding's further lines summarised after it and the
// call that mends it last.
void PrintFindingsText(std::FILE* out, const std::string& file, const Findings& findings);

// A JSON array of {"severity", "code", "line", "lines", "message", "mend"} objects; "mend" is
// null when no letterwick call mends the finding.
void PrintFindingsJson(std::FILE* out, const Findings& findings);

// Text as a JSON string literal, quotes included.
std::string JsonString(const std::string& text);
