#ifndef VEKHOST_FRAMEPRESENTER_H
#define VEKHOST_FRAMEPRESENTER_H

#include <string>
#include <vector>

struct SDL_Renderer;
struct SDL_Texture;
class CCommandMenu;

// What the window writes over the views, each text in the 8x8 font.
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
};

// Shows finished frames through an SDL renderer, the window's or one that
// draws into memory: the frame is copied once into a streaming texture,
// turned upright on the way (OpenGL's rows run from the bottom), and the
// overlay drawn over it. Nothing is allocated once the texture exists.
class CFramePresenter
{
public:
    static const int LINE_HEIGHT = 12;
    // The status line's bar, at the bottom of the window.
    static const int STATUS_HEIGHT = LINE_HEIGHT + 2;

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
    void DrawMenu(const CCommandMenu& menu);
    void DrawBar(int y, const char* text);
    void DrawTimeline(int y, float at);
    void DrawHelp(const std::vector<std::string>& lines);

    SDL_Renderer* mpRenderer;
    SDL_Texture* mpTexture = nullptr;
    int mWidth = 0;
    int mHeight = 0;
    int mOutputWidth = 0;
    int mOutputHeight = 0;
};

#endif
