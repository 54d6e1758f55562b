#pragma once
// What the logic asks of the window it runs under: a modal message, the main
// window's caption, and a new frame. The viewer, the CLI and the tests each
// supply their own.

#include <string>
#include <vector>

namespace quadralis {

class Frontend {
public:
    virtual ~Frontend() = default;
    // A modal OK-only box titled "Quadralis"; returns when it is dismissed.
    virtual void ShowMessage(const std::string &text) = 0;
    virtual void SetCaption(const std::string &caption) = 0;
    // Draws one frame from the current state (RenderScene).
    virtual void RenderScene() = 0;
    // Another scene took the place of the one on show (a file loaded, a scene
    // generated); its first frame follows. What the window showed about the
    // old scene goes.
    virtual void SceneReplaced() {}
};

// Drops every request: for benchmarks and other runs without a window.
class NullFrontend : public Frontend {
public:
    void ShowMessage(const std::string &) override {}
    void SetCaption(const std::string &) override {}
    void RenderScene() override {}
};

// Keeps every message and caption, in order, instead of showing them, and
// draws nothing: for the command line, the tests and other runs that report
// or check the messages themselves.
class CollectingFrontend : public Frontend {
public:
    void ShowMessage(const std::string &text) override { messages.push_back(text); }
    void SetCaption(const std::string &text) override { captions.push_back(text); }
    void RenderScene() override {}

    std::vector<std::string> messages;
    std::vector<std::string> captions;
};

}  // namespace quadralis
