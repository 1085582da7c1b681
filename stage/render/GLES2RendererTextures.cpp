// GLES2Renderer: textures made, uploaded and deleted on the GL thread.
#include <GLES2/gl2.h>

#include "stage/base/Log.h"
#include "stage/render/GLES2Renderer.h"
#include "stage/render/GlContexts.h"
#include "stage/render/RenderTarget.h"
#include "stage/render/Texture2D.h"

namespace stage {

namespace {
constexpr uint32_t kTooLarge = GLES2Renderer::kUnknown - 1;  // handle of a texture the GPU cannot hold

// A picture's rows into the texture it binds: storage allocated empty, then a band at a time.
template <typename Bind>
class BandUpload : public Texture2D::UploadSink {
public:
    explicit BandUpload(Bind& bind) : bind_(bind) {}
    void allocate(Texture2D::Format format, int width, int height) override {
        if (!bound_) bind_();
        bound_ = true;
        rgb565_ = format == Texture2D::Format::Rgb565;
        width_ = width;
        glTexImage2D(GL_TEXTURE_2D, 0, rgb565_ ? GL_RGB : GL_RGBA, width, height, 0, rgb565_ ? GL_RGB : GL_RGBA,
                     rgb565_ ? GL_UNSIGNED_SHORT_5_6_5 : GL_UNSIGNED_BYTE, nullptr);
    }
    void upload(int y, int rows, const uint8_t* pixels) override {
        glTexSubImage2D(GL_TEXTURE_2D, 0, 0, y, width_, rows, rgb565_ ? GL_RGB : GL_RGBA,
                        rgb565_ ? GL_UNSIGNED_SHORT_5_6_5 : GL_UNSIGNED_BYTE, pixels);
    }

private:
    Bind& bind_;
    bool bound_ = false, rgb565_ = false;
    int width_ = 0;
};
}  // namespace

bool GLES2Renderer::bindTexture(Texture2D* texture) {
    if (texture->needsUpload(generation_)) {
        if (texture->width() > maxTextureSize_ || texture->height() > maxTextureSize_) {
            if (texture->backendHandle() != kTooLarge)
                logError("RENDER: texture %s of %d x %d is larger than the GPU's %d", texture->path().c_str(),
                         texture->width(), texture->height(), maxTextureSize_);
            texture->setBackendHandle(kTooLarge, 0);   // logged once; never drawn
            return false;
        }
        GLuint name = texture->backendGeneration() == generation_ ? texture->backendHandle() : 0;
        auto dropName = [&] {
            if (name != 0) {
                glDeleteTextures(1, &name);
                if (boundTexture_ == name) boundTexture_ = kUnknown;
            }
            texture->dropBackendHandle();
            return false;
        };
        auto bindName = [&] {
            if (name == 0) glGenTextures(1, &name);
            glBindTexture(GL_TEXTURE_2D, name);
            boundTexture_ = name;
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        };
        // A picture file is decoded here, when it is first needed: a band of rows at a time into its storage
        // where it can be, whole otherwise (null: it does not decode, logged once).
        if (!texture->isRenderTarget()) {
            BandUpload bands(bindName);
            switch (texture->streamFileTo(bands)) {
                case Texture2D::Streamed::Uploaded:
                    texture->setBackendHandle(name, generation_);
                    return true;
                case Texture2D::Streamed::Failed:
                    return dropName();
                case Texture2D::Streamed::NotStreamed:
                    break;
            }
        }
        const std::vector<uint8_t>* pixels = texture->pixelsForUpload();
        if (!pixels && !texture->isRenderTarget()) return dropName();
        bindName();
        if (texture->isRenderTarget()) {
            // Contents kept from a lost context come back; otherwise the target starts transparent.
            std::vector<uint8_t> zeros;
            if (!pixels) zeros.assign(texture->memoryBytes(), 0);
            glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, texture->width(), texture->height(), 0, GL_RGBA,
                         GL_UNSIGNED_BYTE, pixels ? pixels->data() : zeros.data());
        } else {
            const bool rgb565 = texture->format() == Texture2D::Format::Rgb565;
            glTexImage2D(GL_TEXTURE_2D, 0, rgb565 ? GL_RGB : GL_RGBA, texture->storageWidth(),
                         texture->storageHeight(), 0, rgb565 ? GL_RGB : GL_RGBA,
                         rgb565 ? GL_UNSIGNED_SHORT_5_6_5 : GL_UNSIGNED_BYTE, pixels->data());
        }
        texture->setBackendHandle(name, generation_);
        texture->didUpload();
        return true;
    }
    if (boundTexture_ != texture->backendHandle()) {
        glBindTexture(GL_TEXTURE_2D, texture->backendHandle());
        boundTexture_ = texture->backendHandle();
    }
    return true;
}

void GLES2Renderer::uploadBeforeQueueing(Texture2D* texture) {
    // A picture file's first draw decodes and uploads it on the spot, before its quads queue: one picture
    // is decoded at a time (a band of its rows at a time, gone before the next picture is decoded), and
    // whether it is opaque is known for the quads' blend. Unit 0 is the active unit outside a masked draw.
    if (texture && !texture->isRenderTarget() && texture->needsUpload(generation_)) bindTexture(texture);
}

void GLES2Renderer::deletePending() {
    // Names of other live contexts go back in the queue; those of lost contexts are dropped.
    std::vector<Texture2D::PendingDelete> keepTextures;
    for (auto& d : Texture2D::takePendingDeletes()) {
        if (d.generation != generation_) {
            if (isLiveContextGeneration(d.generation)) keepTextures.push_back(d);
            continue;
        }
        GLuint name = d.handle;
        glDeleteTextures(1, &name);
        if (boundTexture_ == name) boundTexture_ = kUnknown;
    }
    Texture2D::requeuePendingDeletes(keepTextures);
    std::vector<RenderTarget::PendingDelete> keepTargets;
    for (auto& d : RenderTarget::takePendingDeletes()) {
        if (d.generation != generation_) {
            if (isLiveContextGeneration(d.generation)) keepTargets.push_back(d);
            continue;
        }
        GLuint name = d.framebuffer;
        glDeleteFramebuffers(1, &name);
        if (boundFbo_ == name) boundFbo_ = kUnknown;
    }
    RenderTarget::requeuePendingDeletes(keepTargets);
}

void GLES2Renderer::deleteReleasedTextures() {
    if (!ready_) return;
    flush();
    deletePending();
}

}  // namespace stage
