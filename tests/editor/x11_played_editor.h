#pragma once
// An instance whose audio calls the test makes (note_testing::PlayingSampler: an instrument at
// bank 0, program 0 of its own library), with its editor opened in a real X server inside the
// test host's window once the test has placed what it shows; the editor's idle calls are made
// until what the test waits for has come.
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <thread>

#include "editor/main_form/x11_host.h"
#include "editor/veditor.h"
#include "engine/host_interface/editor_factory.h"
#include "engine/host_interface/sampler_fixture.h"
#include "engine/voices/note_fixture.h"
#include "platform/win/windows/message_box.h"

class X11PlayedEditor : public testing::Test {
protected:
    void SetUp() override {
        SKIP_WITHOUT_X11_HOST(host);
        InstallEditorFactory(&MakeEditor);
        playing = std::make_unique<note_testing::PlayingSampler>();
    }
    void TearDown() override {
        if (editor) editor->close();
        playing.reset();
        InstallEditorFactory(nullptr);
    }
    // Opens the editor and lets it settle; false when it cannot open.
    bool OpenEditor() {
        editor = dynamic_cast<vEditor*>(playing->sampler.editor);
        if (!editor || !editor->open(host.Parent())) return false;
        IdleUntil([] { return false; }, 20);
        return true;
    }
    // Idle calls 10 ms apart until done or the rounds are over; whether done.
    bool IdleUntil(const std::function<bool()>& done, int rounds = 1000) {
        for (int i = 0; i < rounds && !done(); ++i) {
            editor->idle();
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return done();
    }

    X11Host host;
    sampler_testing::ScopedConfigHome home;
    MessageBoxScript boxes;
    std::unique_ptr<note_testing::PlayingSampler> playing;
    vEditor* editor = nullptr;

private:
    static AEffEditor* MakeEditor(AudioEffect* effect) { return new vEditor(effect); }
};
