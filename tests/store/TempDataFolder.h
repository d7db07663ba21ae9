/*
 * Gives a test a new directory under /tmp and a running record of log lines, each tied to the life
 * of an object. The folder object points the file utilities at its directory when built, and on
 * destruction unlinks the entries it finds there before removing the directory. The log object
 * registers a listener that appends to its own vector until it is destroyed.
 */
#pragma once
// A private writable folder per test, so preference files never leak between cases, plus a
// log collector. The store's singletons are dropped on both ends: each case boots fresh.
#include <dirent.h>
#include <unistd.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/io/FileUtils.h"
#include "engine/io/PreferenceFile.h"

class TempDataFolder {
public:
    TempDataFolder() {
        // mkdtemp overwrites the six X characters in place, so this must be a writable array.
        char pattern[] = "/tmp/gr-store-XXXXXX";
        const char* made = mkdtemp(pattern);
        path = made ? made : "/tmp";
        eng::PreferenceFile::purge();
        eng::FileUtils::instance().setWritablePath(path);
    }
    ~TempDataFolder() {
        eng::PreferenceFile::purge();
        for (const std::string& name : files()) ::unlink((path + "/" + name).c_str());
        ::rmdir(path.c_str());
    }
    std::string file(const std::string& name) const { return path + "/" + name; }
    std::vector<std::string> files() const {
        std::vector<std::string> names;
        if (DIR* dir = opendir(path.c_str())) {
            while (dirent* e = readdir(dir)) {
                const std::string name = e->d_name;
                if (name != "." && name != "..") names.push_back(name);
            }
            closedir(dir);
        }
        return names;
    }
    std::string path;
};

class LogLines {
public:
    LogLines() {
        eng::setLogToStderr(false);
        // The lambda keeps this object's address, so the listener has to be removed before lines
        // goes away.
        id_ = eng::addLogListener([this](const std::string& line) { lines.push_back(line); });
    }
    ~LogLines() {
        eng::removeLogListener(id_);
        eng::setLogToStderr(true);
    }
    // Counts matching lines, not occurrences: a line holding the fragment twice adds one.
    int count(const std::string& fragment) const {
        int n = 0;
        for (const std::string& line : lines)
            if (line.find(fragment) != std::string::npos) ++n;
        return n;
    }
    std::vector<std::string> lines;

private:
    int id_ = 0;
};
