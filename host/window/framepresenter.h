#ifndef VEKHOST_FRAMEPRESENTER_H
#define VEKHOST_FRAMEPRESENTER_H

#include <string>
#include <vector>

#include "overlaytext.h"

struct SDL_Renderer;
struct SDL_Texture;
class CCommandMenu;

// What the window writes over the views, its texts at one size.
struct COverlay
{
    static const int MAX_LABELS = 4;
    static const int TEXT_SIZE = 160;

    struct CLabel
    {
        int x;
        int y;
        char text[TEXT_SIZE];
    };

    int labelCount = 0;
    CLabel labels[MAX_LABELS];
    // The bottom line; the prompt, when one is asked, above it.
    const char* status = "";
    const char* prompt = nullptr;
    const CCommandMenu* menu = nullptr;
    // The timeline bar above the status line, with the cross at this
    // fraction of the path; below 0: no bar.
    float timeline = -1;
    // The help overlay's lines, or null.
    const std::vector<std::string>* help = nullptr;
    // The texts' size and rows, for the drawable's height.
    COverlayText text = OverlayTextFor(0);
};

// Shows finished frames through an SDL renderer, the window's or one that
// draws into memory: the frame is copied once into a streaming texture,
// turned upright on the way (OpenGL's rows run from the bottom), and the
// overlay drawn over it. Each text is drawn once into a texture of its own,
// kept while the overlay shows it, so an unchanged overlay makes no texture.
class CFramePresenter
{
public:
    explicit CFramePresenter(SDL_Renderer* renderer) : mpRenderer(renderer) {}
    CFramePresenter(const CFramePresenter&) = delete;
    CFramePresenter& operator=(const CFramePresenter&) = delete;
    ~CFramePresenter();

    // Takes a frame of RGBA pixels, the bottom row first; false with a reason.
    bool Upload(const unsigned char* rgba, int width, int height, std::string& error);
    // Draws the last frame and the overlay, laid out for the window's
    // drawable as it is now, and shows them.
    void Present(const COverlay& overlay);
    // The size of the window's drawable now, which may differ from the size
    // the window asked for or was last told.
    void OutputSize(int& width, int& height) const;

private:
    // A text as white coverage in a texture, tinted as it is copied.
    struct CTextTexture
    {
        std::string text;
        int size;
        SDL_Texture* texture;
        int width;
        int height;
        bool used;
    };

    void DrawText(int x, int y, const std::string& text, int size, const unsigned char color[4]);
    const CTextTexture* TextTexture(const std::string& text, int size);
    // Lets go of the textures of texts the last overlay did not show.
    void DropUnusedTexts();
    void DrawMenu(const CCommandMenu& menu);
    void DrawBar(int y, const char* text, const COverlayText& size);
    void DrawTimeline(int y, float at);
    void DrawHelp(const std::vector<std::string>& lines, const COverlayText& size);

    SDL_Renderer* mpRenderer;
    SDL_Texture* mpTexture = nullptr;
    std::vector<CTextTexture> mTexts;
    std::vector<unsigned char> mCoverage;
    std::vector<unsigned char> mRgba;
    int mWidth = 0;
    int mHeight = 0;
    int mOutputWidth = 0;
    int mOutputHeight = 0;
};

#endif
