/*
 * Reads the disk's folders into a tree of nodes only as far as they are needed. Load fills one
 * node's children, sorted, and Reveal walks an absolute path down from the top, loading the nodes
 * it passes and marking the way as expanded. Each child is owned by its parent's list and points
 * back up with a plain pointer, so a Node* stays good when a sibling is inserted: only the owning
 * pointers move.
 */
#include "folder_tree.h"

#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>

#include "platform/text/codepage.h"
#include "platform/text/paths.h"

namespace {

std::string ChildPath(const std::string& folder, const std::string& name) {
    return folder == "/" ? "/" + name : folder + "/" + name;
}

bool NodeNameLess(const std::unique_ptr<FolderTree::Node>& a, const std::unique_ptr<FolderTree::Node>& b) {
    const std::string& x = a->name;
    const std::string& y = b->name;
    const bool less = std::lexicographical_compare(x.begin(), x.end(), y.begin(), y.end(), [](char p, char q) {
        return static_cast<unsigned char>(cp1251::ToUpper(p)) < static_cast<unsigned char>(cp1251::ToUpper(q));
    });
    // Names that differ only in case, such as "Music" and "music", are ordered by their bytes, so
    // distinct names have one fixed order.
    if (less || !cp1251::EqualNoCase(x, y)) return less;
    return x < y;
}

bool IsFolder(const std::string& systemPath) {
    struct stat info;
    return stat(winpath::ToLinux(systemPath).c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

std::unique_ptr<FolderTree::Node> NewChild(FolderTree::Node* parent, const std::string& name) {
    auto child = std::make_unique<FolderTree::Node>();
    child->name = name;
    child->path = ChildPath(parent->path, name);
    child->parent = parent;
    return child;
}

}  // namespace

FolderTree::FolderTree() {
    top_.name.assign(1, '/');
    top_.path.assign(1, '/');
}

void FolderTree::Load(Node* node) {
    if (node->loaded) return;
    // Set before the folder is read, so one that cannot be opened stays without children and is
    // not tried again.
    node->loaded = true;
    const std::string linuxFolder = winpath::ToLinux(node->path);
    std::unique_ptr<DIR, int (*)(DIR*)> dir(opendir(linuxFolder.c_str()), closedir);
    while (dirent* entry = dir ? readdir(dir.get()) : nullptr) {
        const std::string utf8 = entry->d_name;
        if (utf8.empty() || utf8[0] == '.') continue;
        const std::string name = cp1251::FromUtf8(utf8);
        struct stat info;
        // A name changed by the round trip through Windows-1251 could not be turned back into this
        // path. stat follows links, so a link to a folder is listed too.
        if (cp1251::ToUtf8(name) != utf8 || stat(ChildPath(linuxFolder, utf8).c_str(), &info) != 0 ||
            !S_ISDIR(info.st_mode))
            continue;
        node->children.push_back(NewChild(node, name));
    }
    std::sort(node->children.begin(), node->children.end(), NodeNameLess);
}

FolderTree::Node* FolderTree::Reveal(const std::string& path) {
    std::string slashed = path;
    std::replace(slashed.begin(), slashed.end(), '\\', '/');
    if (slashed.empty() || slashed[0] != '/') return nullptr;
    Node* node = &top_;
    size_t start = 1;
    while (start < slashed.size()) {
        // With no further "/" the part runs to the end: "/a/b" gives [1, 2) and [3, 4), then start
        // is 5 and the loop ends.
        const size_t end = std::min(slashed.find('/', start), slashed.size());
        const std::string part = slashed.substr(start, end - start);
        start = end + 1;
        if (part.empty() || part == ".") continue;
        // At the top, which has no parent, ".." stays where it is.
        if (part == "..") {
            if (node->parent) node = node->parent;
            continue;
        }
        Load(node);
        auto& children = node->children;
        auto found = std::find_if(children.begin(), children.end(), [&](const auto& c) { return c->name == part; });
        if (found == children.end())
            found = std::find_if(children.begin(), children.end(),
                                 [&](const auto& c) { return cp1251::EqualNoCase(c->name, part); });
        if (found == children.end() && part[0] == '.' && IsFolder(ChildPath(node->path, part))) {
            // A hidden folder named on the way is shown, so that the path can be.
            auto child = NewChild(node, part);
            // Load will not sort this node again, so the new child goes in at its sorted place.
            const auto place = std::upper_bound(children.begin(), children.end(), child, NodeNameLess);
            found = children.insert(place, std::move(child));
        }
        if (found == children.end()) break;
        node->expanded = true;
        node = found->get();
    }
    for (Node* up = node->parent; up; up = up->parent) up->expanded = true;
    return node;
}

std::string FolderTree::Resolve(const Node& node, const std::string& typed) {
    if (!typed.empty() && (typed[0] == '/' || typed[0] == '\\')) return typed;
    return ChildPath(node.path, typed);
}
