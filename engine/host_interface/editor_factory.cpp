/*
 * Makes editors through one installed factory, loaded once per call so the null test and the call
 * agree.
 */
#include "editor_factory.h"

#include <atomic>

namespace {

std::atomic<EditorFactory> installedFactory{nullptr};

}  // namespace

void InstallEditorFactory(EditorFactory factory) { installedFactory.store(factory); }

AEffEditor* NewEditor(AudioEffect* effect) {
    const EditorFactory factory = installedFactory.load();
    return factory ? factory(effect) : nullptr;
}
