#pragma once
// The folders the folder browser of our own shows: the top folder "/" and, listed the first
// time they are opened, the subfolders of each. Paths are the system's texts (Windows-1251,
// "/" between folders); hidden folders (a name beginning with ".") are left out unless a path
// revealed goes through them, names without a Windows-1251 spelling always.
#include <memory>
#include <string>
#include <vector>

class FolderTree {
public:
    struct Node {
        std::string name;  // "/" for the top
        std::string path;
        Node* parent = nullptr;
        std::vector<std::unique_ptr<Node>> children;  // in the order of names without regard to case
        bool loaded = false;
        bool expanded = false;
    };

    FolderTree();
    Node* Top() { return &top_; }
    // Lists the node's subfolders, once.
    static void Load(Node* node);
    // The node of an absolute path ("\" counts as "/"), its ancestors loaded and expanded; a
    // folder missing with its exact case is found ignoring case. Where the path leaves the
    // folders that exist, the last one that does; null for a relative path.
    Node* Reveal(const std::string& path);
    // The folder that text typed for node names: the text itself when absolute, else the
    // text inside node.
    static std::string Resolve(const Node& node, const std::string& typed);

private:
    Node top_;
};
