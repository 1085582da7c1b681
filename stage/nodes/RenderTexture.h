#pragma once
// RenderTexture: an off-screen picture that nodes are drawn into, shown on screen through its sprite.
//
// Size in window points; the texture has one pixel per point unless made with more, so an image made from
// it (and a file saved from it) has the size in points times that. Inside begin() .. end() the target's point space is the window's: a node
// drawn with drawNode() lands where it would on screen (its world transform), with its children. Drawing
// never clears by itself; clear() and beginWithClear() do. The sprite starts with the usual premultiplied
// alpha blend; the texture starts transparent. Drawing goes through the Director's renderer.
//
// Pairs: begin()/end(), or a RenderTexture::Scope guard that ends on scope exit.

#include <string>

#include "stage/base/Color.h"
#include "stage/nodes/Node.h"
#include "stage/render/Renderer.h"

namespace stage {

class Image;
class RenderTarget;
class Sprite;

class RenderTexture : public Node {
public:
    // Autoreleased; null (logged "RENDERTEXTURE: ...") when a size is not positive or too large. With
    // pixelsPerPoint above 1 the texture holds that many pixels a point (a picture at the frame's full pixel
    // size); drawing still works in points.
    static RenderTexture* create(int widthPoints, int heightPoints, float pixelsPerPoint = 1);

    void begin();                          // starts drawing into the texture (nests inside other targets)
    void beginWithClear(Color4F color);    // begin() and clear to the colour (0..1, straight alpha)
    void end();                            // back to what was drawn into before; an end without begin is ignored
    bool isDrawing() const { return depth_ > 0; }
    // Clears the whole texture to the colour at once (begins and ends by itself when not drawing).
    void clear(Color4F color);

    // Draws the node with its world transform and its children (a hidden node draws nothing). Begins and
    // ends by itself when not drawing.
    void drawNode(Node* node);
    // Draws a whole scene (for example the running one) as the screen would show it.
    void drawScene(Node* scene) { drawNode(scene); }

    Sprite* getSprite() const { return sprite_; }   // owned by this node (its child)
    RenderTarget* getTarget() const { return target_; }
    void setBlendFunc(BlendFunc blend);              // of the sprite

    // The contents, top row first (flipped from GL's bottom-up order), premultiplied RGBA. False when they
    // cannot be read (no surface): out is then empty.
    bool makeImage(Image& out);
    // Saves the contents as PNG, RGB (composited over black) unless withAlpha, written to a temporary file
    // in the same directory, synced and renamed over `path`. False (logged) when nothing could be written.
    bool saveToFile(const std::string& fullPath, bool withAlpha = false);

    // Contents across a lost surface. A texture that keeps its contents reads them back when
    // keepAllContents() runs (the host's background step, while the old context is still current) and
    // shows them again in the new context; others come back transparent. Off by default: most targets are
    // redrawn every frame.
    void setKeepsContents(bool on);
    bool keepsContents() const { return keepsContents_; }
    // Reads back the contents of this texture now; false (nothing kept) without a surface.
    bool keepContents();
    // Every live render texture that keeps its contents reads them back; returns how many did.
    static int keepAllContents();

    // Draws the sprite like any node, except while drawing into this texture: a texture cannot be read
    // while it is being drawn into, so a scene that holds its own render texture leaves it out. A texture
    // that holds nothing (never drawn into, or cleared transparent since) draws nothing either.
    void visit(Renderer& renderer, const AffineTransform& parentToWorld) override;
    const char* typeName() const override { return "RenderTexture"; }

    // RAII guard for begin()/end().
    class Scope {
    public:
        explicit Scope(RenderTexture* rt) : rt_(rt) { if (rt_) rt_->begin(); }
        ~Scope() { if (rt_) rt_->end(); }
        Scope(const Scope&) = delete;
        Scope& operator=(const Scope&) = delete;

    private:
        RenderTexture* rt_;
    };

protected:
    RenderTexture() = default;
    ~RenderTexture() override;
    bool initWithSize(int width, int height, int pixelWidth, int pixelHeight);

private:
    Renderer& renderer() const;

    RenderTarget* target_ = nullptr;   // retained
    Sprite* sprite_ = nullptr;         // child
    int depth_ = 0;
    bool keepsContents_ = false;
    bool blank_ = true;   // transparent all over: nothing drawn since it was made or cleared so
};

}  // namespace stage
