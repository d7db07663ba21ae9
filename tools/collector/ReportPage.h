#pragma once
// The operators' report: one self-contained HTML page (inline CSS and SVG, no script, nothing
// fetched), written by "report --out DIR" and served live at /report.
#include <string>

#include "tools/collector/ReportData.h"

// Everything shown came from uploads: the page may load and run nothing. The page carries it
// in a meta element (for the file on disk); /report sends it as a header too.
extern const char* const kReportContentPolicy;

// `generatedAt` is shown as given ("2026-12-25 10:00 UTC").
std::string renderReportPage(const ReportData& data, const std::string& generatedAt);
