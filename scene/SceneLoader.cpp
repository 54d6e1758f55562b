#include "scene/SceneLoader.h"

#include "core/RegularFile.h"
#include "scene/SceneParser.h"

#include <cstring>
#include <new>
#include <unistd.h>

namespace quadralis {

namespace {

std::string doesNotExist(const std::string &path) { return "File does not exist: " + path; }

std::string cannotRead(const std::string &path, const std::string &reason)
{
    return "File cannot be read: " + path + " (" + reason + ")";
}

std::string outOfMemory(const std::string &path) { return cannotRead(path, "out of memory"); }

}  // namespace

std::optional<std::string> ReadSceneFile(const std::string &path, std::string &error)
{
    using Status = RegularFileRead::Status;
    RegularFileRead read = ReadRegularFile(path, kMaxSceneFileBytes);
    switch (read.status) {
    case Status::Ok:
        return std::move(read.bytes);
    case Status::Missing:  // a directory, FIFO or device is no scene file
        error = doesNotExist(path);
        break;
    case Status::TooLarge:
        error = "File too large: " + path + " (" + std::to_string(read.size) + " bytes, at most " +
                std::to_string(kMaxSceneFileBytes) + ")";
        break;
    case Status::Unreadable:
        error = cannotRead(path, std::strerror(read.error));
        break;
    case Status::OutOfMemory:
        error = outOfMemory(path);
        break;
    case Status::Changed:
        error = cannotRead(path, "it changed while it was read");
        break;
    }
    return std::nullopt;
}

std::optional<std::string> ReadSceneStandardInput(std::string &error)
{
    using Status = RegularFileRead::Status;
    RegularFileRead read = ReadStream(STDIN_FILENO, kMaxSceneFileBytes);
    const std::string name = kStandardInputName;
    switch (read.status) {
    case Status::Ok:
        return std::move(read.bytes);
    case Status::TooLarge:
        error = "File too large: " + name + " (more than " + std::to_string(kMaxSceneFileBytes) + " bytes)";
        break;
    case Status::Unreadable:
        error = cannotRead(name, std::strerror(read.error));
        break;
    case Status::OutOfMemory:
        error = OutOfMemoryMessage(name);
        break;
    case Status::Missing:
    case Status::Changed:  // a stream has neither
        error = cannotRead(name, "it could not be read");
        break;
    }
    return std::nullopt;
}

namespace {

// Reads the text with `read` and parses it; throws std::bad_alloc when memory
// runs out. The parser allocates the new scene before it touches the old one,
// and the text (up to kMaxSceneFileBytes) is freed before the rotation arrays
// are made.
template <class Read>
void loadScene(GlobalVariables &gv, const std::string &path, Read read, Frontend &frontend)
{
    std::string error;
    std::optional<ParseOutcome> outcome;
    if (std::optional<std::string> text = read(error)) {
        outcome = ParseSceneText(gv, *text, frontend);
        text.reset();  // freed before more is allocated
    }
    if (!outcome) {
        frontend.ShowMessage(error);
        return;
    }
    switch (*outcome) {
    case ParseOutcome::ParseNoPoints:
        frontend.ShowMessage("File has no valid point data: " + path);
        gv.FileLoaded = false;
        gv.SceneFile.clear();
        return;
    case ParseOutcome::ParseFailed:
        gv.SceneFile.clear();  // the scene was emptied
        return;
    case ParseOutcome::ParseOk:
        break;
    }
    MakeSceneCurrent(gv, path, SceneSource::File, frontend);
}

template <class Read>
void loadReporting(GlobalVariables &gv, const std::string &path, Read read, Frontend &frontend)
{
    bool outOfMemoryNow = false;
    try {
        loadScene(gv, path, read, frontend);
    } catch (const std::bad_alloc &) {
        outOfMemoryNow = true;  // reported once the text is freed
    }
    if (outOfMemoryNow)
        frontend.ShowMessage(outOfMemory(path));
}

}  // namespace

void MakeSceneCurrent(GlobalVariables &gv, const std::string &name, SceneSource source, Frontend &frontend)
{
    frontend.SetCaption("Quadralis: " + name);
    gv.FileLoaded = true;
    if (source == SceneSource::File)
        gv.CurrentFile = name;
    gv.SceneFile = source == SceneSource::File ? name : std::string();
    ResetRotation(gv);
    frontend.SceneReplaced();
    frontend.RenderScene();
}

std::string OutOfMemoryMessage(const std::string &path)
{
    return outOfMemory(path);
}

void LoadSceneFile(GlobalVariables &gv, const std::string &path, Frontend &frontend)
{
    loadReporting(
        gv, path, [&path](std::string &error) { return ReadSceneFile(path, error); }, frontend);
}

void LoadSceneText(GlobalVariables &gv, std::string text, const std::string &name, Frontend &frontend)
{
    loadReporting(
        gv, name, [&text](std::string &) { return std::optional<std::string>(std::move(text)); }, frontend);
}

}  // namespace quadralis
