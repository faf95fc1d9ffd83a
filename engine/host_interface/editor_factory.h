#pragma once
// How a plug-in object makes its editor. The engine does not know the editor: the module
// installs the factory before a host can ask for an instance, and an instance built while
// none is installed has no editor.
//
// Threads: any; the factory is one atomic pointer.
#include "platform/vst/aeffeditor.h"

using EditorFactory = AEffEditor* (*)(AudioEffect* effect);

// Replaces the factory; null removes it.
void InstallEditorFactory(EditorFactory factory);
// A new editor of effect, owned by the caller; null without a factory.
AEffEditor* NewEditor(AudioEffect* effect);
