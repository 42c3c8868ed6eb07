/*
 * Keeps the 3D view's camera looks in one constant table and finds them by enum value, by word or
 * by matching 2D view. The lookups hand out references and pointers into the table, which nobody
 * has to free.
 */
#include "camerapresets.h"
#include "optiontable.h"

namespace
{

// The rows must keep the order of ECameraPreset, because CameraPreset uses the enum value as the
// index.
const CCameraPresetDef PRESETS[PRESET_COUNT] = {
    {PRESET_TOP, "top", '2', "above", "from above, orthographic", true, {0, 1, 2}, VIEW_XY},
    {PRESET_FRONT, "front", '3', "the front", "from the front, orthographic", true, {0, 2, 1}, VIEW_XZ},
    {PRESET_SIDE, "side", '4', "the side", "from the side, orthographic", true, {1, 2, 0}, VIEW_YZ},
    {PRESET_PERSPECTIVE, "perspective", '1', "its camera", "through its perspective camera", false, {0, 1, 2}, VIEW_3D},
};

} // namespace

const CCameraPresetDef& CameraPreset(ECameraPreset preset)
{
    return PRESETS[preset];
}

const CCameraPresetDef* CameraPresetByWord(const std::string& word)
{
    for (const CCameraPresetDef& preset : PRESETS)
        if (word == preset.word)
            return &preset;
    return nullptr;
}

const CCameraPresetDef* CameraPresetOfView(EViewKind view)
{
    // The perspective row carries VIEW_3D, so that value never counts as a match.
    for (const CCameraPresetDef& preset : PRESETS)
        if (preset.orthographic && view != VIEW_3D && preset.view == view)
            return &preset;
    return nullptr;
}

std::string CameraPresetWords(const char* between, const char* last)
{
    std::vector<std::string> words;
    for (const CCameraPresetDef& preset : PRESETS)
        words.push_back(preset.word);
    return JoinWords(words, between, last);
}
