#pragma once
// Where a program of that name lives on the PATH, or "" when there is none.
#include <string>

std::string findOnPath(const std::string& name);
