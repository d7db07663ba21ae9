/*
 * Parses the renderer's name and settles the automatic choice by looking for a GPU node that the
 * current user can open.
 */
#include "hosts/desktop/RendererChoice.h"

#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstring>

bool parseRendererChoice(const std::string& text, RendererChoice& out) {
    if (text == "auto") out = RendererChoice::Automatic;
    else if (text == "gl") out = RendererChoice::Gl;
    else if (text == "software") out = RendererChoice::Software;
    else return false;
    return true;
}

namespace {

// A DRM render node the user may open: a GPU whose driver can draw for us.
bool hasUsableRenderNode(const std::string& folder) {
    DIR* dir = opendir(folder.c_str());
    if (!dir) return false;
    bool found = false;
    while (dirent* entry = readdir(dir)) {
        // The other entries in the folder, such as card0, are not render nodes.
        if (std::strncmp(entry->d_name, "renderD", 7) != 0) continue;
        // Opening for reading and writing tests the user's permission as well as the node's
        // presence; the descriptor is closed again at once.
        const int fd = open((folder + "/" + entry->d_name).c_str(), O_RDWR | O_CLOEXEC);
        // One refused node does not settle it, as a second GPU may still open.
        if (fd < 0) continue;
        close(fd);
        found = true;
        break;
    }
    closedir(dir);
    return found;
}

}  // namespace

RendererChoice resolveRendererChoice(RendererChoice asked, const std::string& driFolder) {
    // An explicit choice is returned without looking at the hardware.
    if (asked != RendererChoice::Automatic) return asked;
    return hasUsableRenderNode(driFolder) ? RendererChoice::Gl : RendererChoice::Software;
}
