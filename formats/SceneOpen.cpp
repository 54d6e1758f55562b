#include "formats/SceneOpen.h"

#include "formats/SceneImport.h"
#include "scene/SceneGeometry.h"
#include "scene/SceneLoader.h"

#include <algorithm>
#include <cctype>
#include <new>
#include <optional>
#include <sstream>

namespace quadralis {

namespace {

std::string extensionOf(const std::string &path)
{
    const size_t slash = path.find_last_of('/');
    const size_t dot = path.find_last_of('.');
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash))
        return {};
    std::string extension = path.substr(dot + 1);
    std::transform(extension.begin(), extension.end(), extension.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return extension;
}

// Imports `text` and makes it the scene on show, faces and cells included;
// FillScene replaces the arrays only once the new ones are whole, so memory
// that runs out on the way leaves the scene on show as it was. Returns the
// importer's format, or empty when the text was refused.
std::string importScene(GlobalVariables &gv, const std::string &path, std::string text, Frontend &frontend)
{
    std::optional<ImportResult> result;
    try {
        result = ImportSceneText(text);
        text = std::string();  // freed before the scene arrays are made
    } catch (const std::bad_alloc &) {
        frontend.ShowMessage(OutOfMemoryMessage(path));
        return {};
    }
    if (!result->scene) {
        frontend.ShowMessage("File cannot be imported: " + path + " (" +
                             (result->line > 0 ? "line " + std::to_string(result->line) + ": " : "") +
                             result->error + ")");
        return {};
    }
    try {
        FillScene(gv, result->scene->geometry);
    } catch (const std::bad_alloc &) {
        frontend.ShowMessage(OutOfMemoryMessage(path));
        return {};
    }
    const std::string format = result->scene->format;
    result.reset();
    try {
        MakeSceneCurrent(gv, path, SceneSource::File, frontend);
    } catch (const std::bad_alloc &) {
        frontend.ShowMessage(OutOfMemoryMessage(path));
    }
    return format;
}

// Passes every request on, noting whether a new scene came on show.
class NotingFrontend : public Frontend {
public:
    explicit NotingFrontend(Frontend &to) : to_(to) {}
    void ShowMessage(const std::string &text) override { to_.ShowMessage(text); }
    void SetCaption(const std::string &caption) override { to_.SetCaption(caption); }
    void RenderScene() override { to_.RenderScene(); }
    void SceneReplaced() override
    {
        replaced = true;
        to_.SceneReplaced();
    }
    bool replaced = false;

private:
    Frontend &to_;
};

void openReporting(GlobalVariables &gv, const std::string &path, Frontend &frontend);

}  // namespace

bool ImportsByName(const std::string &path)
{
    const std::vector<std::string> known = SceneReaderExtensions();
    return std::find(known.begin(), known.end(), extensionOf(path)) != known.end();
}

bool OpenSceneFile(GlobalVariables &gv, const std::string &path, Frontend &frontend)
{
    NotingFrontend noting(frontend);
    openReporting(gv, path, noting);
    return noting.replaced;
}

namespace {
void openReporting(GlobalVariables &gv, const std::string &path, Frontend &frontend)
{
    if (extensionOf(path) == "4d") {
        LoadSceneFile(gv, path, frontend);
        return;
    }
    std::string error;
    std::optional<std::string> text;
    try {
        text = ReadSceneFile(path, error);
    } catch (const std::bad_alloc &) {
        error = OutOfMemoryMessage(path);
    }
    if (!text) {
        frontend.ShowMessage(error);
        return;
    }
    OpenSceneText(gv, std::move(*text), path, frontend);
}
}  // namespace

std::string OpenSceneText(GlobalVariables &gv, std::string text, const std::string &name, Frontend &frontend)
{
    if (OpensAsImported(name, text))
        return importScene(gv, name, std::move(text), frontend);
    LoadSceneText(gv, std::move(text), name, frontend);
    return "4d";
}

bool OpensAsImported(const std::string &name, std::string_view text)
{
    return extensionOf(name) != "4d" && (ImportsByName(name) || SceneReaderFor(text));
}

std::vector<SceneFileKind> OpenableSceneKinds()
{
    std::vector<SceneFileKind> kinds;
    SceneFileKind all{"Scenes", {"*.4d"}};
    for (const std::string &extension : SceneReaderExtensions())
        all.patterns.push_back("*." + extension);
    kinds.push_back(all);
    kinds.push_back({"4D Files", {"*.4d"}});
    for (const SceneReaderInfo &reader : SceneReaders()) {
        SceneFileKind kind{std::string(reader.keyword) + " files", {}};
        std::istringstream words(reader.extensions);
        for (std::string word; words >> word;)
            kind.patterns.push_back("*." + word);
        kinds.push_back(kind);
    }
    kinds.push_back({"All files", {"*"}});
    return kinds;
}

}  // namespace quadralis
