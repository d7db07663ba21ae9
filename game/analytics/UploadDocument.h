#pragma once
// The upload document as the compact writer would write it from {"POST_DATA": queues,
// "POST_INFO": profile}: members sorted by (encoded) key, no spaces, one final line feed.
// The queues' texts come from their cache rather than from a deep copy of every record.
#include <string>

class lmAnalysis;
class lmDataVector;

std::string buildUploadDocument(const lmAnalysis& analysis, lmDataVector& queues);
