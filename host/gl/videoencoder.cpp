#include "videoencoder.h"

#include <errno.h>
#include <fcntl.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/opt.h>
#include <libswscale/swscale.h>
}

#include "ffmpegload.h"

namespace
{

// What each kind is encoded as: the encoders tried in order, the pixel
// format they take, and the name the container is guessed from.
struct CEncoderName
{
    const char* name;
    const char* coding;
};

struct CVideoFormat
{
    CEncoderName encoders[2];
    AVPixelFormat pixels;
    const char* muxer;
};

const CVideoFormat FORMATS[] = {
    {{{"libx264", "H.264"}, {"mpeg4", "MPEG-4 part 2"}}, AV_PIX_FMT_YUV420P, "mp4"},
    {{{"libvpx", "VP8"}, {"libvpx-vp9", "VP9"}}, AV_PIX_FMT_YUV420P, "webm"},
    {{{"gif", "GIF"}, {}}, AV_PIX_FMT_RGB8, "gif"},
};

// The mode a new file gets.
mode_t NewFileMode()
{
    mode_t mask = umask(0);
    umask(mask);
    return 0666 & ~mask;
}

std::string Refusal(const std::string& path, const std::string& reason)
{
    return "cannot write '" + path + "': " + reason;
}

std::string AvError(int code)
{
    char text[AV_ERROR_MAX_STRING_SIZE] = "";
    av_strerror(code, text, sizeof text);
    return text;
}

std::string FolderOf(const std::string& path)
{
    size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
}

// The muxer writes through these into the temporary file, so that a failed
// write keeps the system's reason and the file's descriptor stays ours.
struct CFileOutput
{
    int fd = -1;
    int error = 0;
};

int WritePacket(void* opaque, uint8_t* data, int size)
{
    CFileOutput* out = static_cast<CFileOutput*>(opaque);
    for (int done = 0; done < size;)
    {
        ssize_t n = write(out->fd, data + done, (size_t)(size - done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
        {
            out->error = n < 0 ? errno : EIO;
            return AVERROR(out->error);
        }
        done += (int)n;
    }
    return size;
}

int64_t SeekFile(void* opaque, int64_t offset, int whence)
{
    CFileOutput* out = static_cast<CFileOutput*>(opaque);
    if (whence == AVSEEK_SIZE)
    {
        struct stat st;
        return fstat(out->fd, &st) == 0 ? st.st_size : AVERROR(errno);
    }
    off_t at = lseek(out->fd, offset, whence & ~AVSEEK_FORCE);
    return at < 0 ? AVERROR(errno) : at;
}

class CVideoEncoder : public CFrameSink
{
public:
    CVideoEncoder(EVideoKind kind, const std::string& path) : mFormat(FORMATS[kind]), mPath(path) {}
    ~CVideoEncoder() override;

    bool Open(int width, int height, int fps, std::string& error) override;
    bool Add(const unsigned char* rgba, std::string& error) override;
    bool Finish(std::string& error) override;
    std::string Description() const override { return mDescription; }

private:
    bool OpenEncoder(int width, int height, int fps, std::string& error);
    bool OpenOutput(std::string& error);
    // Gives the finished file a name of its own to be renamed from.
    bool Name(std::string& error);
    // Hands what the encoder has ready to the muxer; frame null drains it.
    bool Encode(const AVFrame* frame, std::string& error);
    // A failure's reason: the system's when a write failed, else FFmpeg's.
    std::string Reason(int code) const { return mOutput.error ? strerror(mOutput.error) : AvError(code); }
    void Release();

    const CVideoFormat& mFormat;
    std::string mPath;
    std::string mTemporary;
    std::string mDescription;
    CFileOutput mOutput;
    AVFormatContext* mpMuxer = nullptr;
    AVIOContext* mpIo = nullptr;
    AVCodecContext* mpCodec = nullptr;
    AVStream* mpStream = nullptr;
    SwsContext* mpScale = nullptr;
    AVFrame* mpFrame = nullptr;
    AVPacket* mpPacket = nullptr;
    int64_t mNext = 0;
    bool mbLoaded = false;
};

CVideoEncoder::~CVideoEncoder()
{
    Release();
    if (!mTemporary.empty())
        unlink(mTemporary.c_str());
}

void CVideoEncoder::Release()
{
    // Each call below would open the libraries that could not be opened.
    if (!mbLoaded)
        return;
    if (mpMuxer)
        avformat_free_context(mpMuxer);
    mpMuxer = nullptr;
    if (mpIo)
        av_freep(&mpIo->buffer);
    avio_context_free(&mpIo);
    avcodec_free_context(&mpCodec);
    sws_freeContext(mpScale);
    mpScale = nullptr;
    av_frame_free(&mpFrame);
    av_packet_free(&mpPacket);
    if (mOutput.fd >= 0)
        close(mOutput.fd);
    mOutput.fd = -1;
}

bool CVideoEncoder::OpenEncoder(int width, int height, int fps, std::string& error)
{
    const AVCodec* codec = nullptr;
    for (const CEncoderName& encoder : mFormat.encoders)
        if (!codec && encoder.name && (codec = avcodec_find_encoder_by_name(encoder.name)))
            mDescription = std::string(encoder.coding) + ", " + encoder.name;
    if (!codec)
    {
        error = Refusal(mPath, std::string("this libavcodec has no ") + mFormat.encoders[0].name + " encoder");
        return false;
    }
    // Chroma at half resolution needs whole pairs of pixels.
    if (mFormat.pixels == AV_PIX_FMT_YUV420P && (width % 2 || height % 2))
    {
        error = Refusal(mPath, mDescription + " needs an even width and height, not " + std::to_string(width) + "x" +
                                   std::to_string(height));
        return false;
    }
    mpCodec = avcodec_alloc_context3(codec);
    if (!mpCodec)
        return false;
    mpCodec->width = width;
    mpCodec->height = height;
    mpCodec->time_base = {1, fps};
    mpCodec->framerate = {fps, 1};
    mpCodec->pix_fmt = mFormat.pixels;
    mpCodec->gop_size = fps;
    if (mpMuxer->oformat->flags & AVFMT_GLOBALHEADER)
        mpCodec->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    // A preset that keeps the encoding well below the drawing's time.
    if (strcmp(codec->name, "libx264") == 0)
        av_opt_set(mpCodec->priv_data, "preset", "veryfast", 0);
    if (strcmp(codec->name, "libvpx") == 0)
        av_opt_set(mpCodec->priv_data, "deadline", "realtime", 0);
    if (codec->id == AV_CODEC_ID_MPEG4 || codec->id == AV_CODEC_ID_VP8)
        mpCodec->bit_rate = (int64_t)width * height * fps / 8;
    int code = avcodec_open2(mpCodec, codec, nullptr);
    if (code < 0)
    {
        error = Refusal(mPath, "cannot open the " + std::string(codec->name) + " encoder: " + AvError(code));
        return false;
    }
    mpStream = avformat_new_stream(mpMuxer, nullptr);
    if (!mpStream || avcodec_parameters_from_context(mpStream->codecpar, mpCodec) < 0)
        return false;
    mpStream->time_base = mpCodec->time_base;
    mpFrame = av_frame_alloc();
    mpPacket = av_packet_alloc();
    if (!mpFrame || !mpPacket)
        return false;
    mpFrame->format = mFormat.pixels;
    mpFrame->width = width;
    mpFrame->height = height;
    if (av_frame_get_buffer(mpFrame, 0) < 0)
        return false;
    mpScale = sws_getContext(width, height, AV_PIX_FMT_RGBA, width, height, mFormat.pixels, SWS_BILINEAR, nullptr,
                             nullptr, nullptr);
    return mpScale != nullptr;
}

bool CVideoEncoder::OpenOutput(std::string& error)
{
    // A file of no name in the target's folder: whatever ends the run, a
    // signal or a crash in a plugin's drawing, no part of the video is left.
    // Where the file system has no such files, a named one is removed on
    // failure.
    std::string folder = FolderOf(mPath);
    mOutput.fd = open(folder.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, NewFileMode());
    if (mOutput.fd < 0 && (errno == EOPNOTSUPP || errno == EISDIR || errno == EINVAL))
    {
        mTemporary = folder + "/.vekhost-XXXXXX";
        mOutput.fd = mkostemp(&mTemporary[0], O_CLOEXEC);
        if (mOutput.fd < 0)
            mTemporary.clear();
        else if (fchmod(mOutput.fd, NewFileMode()) != 0)
        {
            error = Refusal(mPath, strerror(errno));
            return false;
        }
    }
    if (mOutput.fd < 0)
    {
        error = Refusal(mPath, strerror(errno));
        return false;
    }
    const int BUFFER = 1 << 16;
    unsigned char* buffer = static_cast<unsigned char*>(av_malloc(BUFFER));
    mpIo = buffer ? avio_alloc_context(buffer, BUFFER, 1, &mOutput, nullptr, WritePacket, SeekFile) : nullptr;
    if (!mpIo)
    {
        av_free(buffer);
        return false;
    }
    mpMuxer->pb = mpIo;
    mpMuxer->flags |= AVFMT_FLAG_CUSTOM_IO;
    return true;
}

bool CVideoEncoder::Name(std::string& error)
{
    if (!mTemporary.empty())
        return true;
    // The file gets a passing name beside the target, which the rename then
    // takes over.
    std::string self = "/proc/self/fd/" + std::to_string(mOutput.fd);
    for (int n = 0;; n++)
    {
        std::string name = FolderOf(mPath) + "/.vekhost-" + std::to_string(getpid()) + "-" + std::to_string(n);
        if (linkat(AT_FDCWD, self.c_str(), AT_FDCWD, name.c_str(), AT_SYMLINK_FOLLOW) == 0)
        {
            mTemporary = name;
            return true;
        }
        if (errno != EEXIST)
        {
            error = Refusal(mPath, strerror(errno));
            return false;
        }
    }
}

bool CVideoEncoder::Open(int width, int height, int fps, std::string& error)
{
    if (!LoadEncoders(error))
        return false;
    mbLoaded = true;
    // The encoders' own chatter stays out of the run's output; their errors
    // come back as results.
    av_log_set_level(AV_LOG_QUIET);
    if (avformat_alloc_output_context2(&mpMuxer, nullptr, mFormat.muxer, nullptr) < 0 || !mpMuxer)
    {
        error = Refusal(mPath, std::string("this libavformat cannot write ") + mFormat.muxer);
        return false;
    }
    if (!OpenOutput(error) || !OpenEncoder(width, height, fps, error))
    {
        if (error.empty())
            error = Refusal(mPath, strerror(ENOMEM));
        return false;
    }
    int code = avformat_write_header(mpMuxer, nullptr);
    if (code < 0)
    {
        error = Refusal(mPath, Reason(code));
        return false;
    }
    return true;
}

bool CVideoEncoder::Encode(const AVFrame* frame, std::string& error)
{
    int code = avcodec_send_frame(mpCodec, frame);
    while (code >= 0)
    {
        code = avcodec_receive_packet(mpCodec, mpPacket);
        if (code == AVERROR(EAGAIN) || code == AVERROR_EOF)
            return true;
        if (code < 0)
            break;
        // Each frame lasts one tick of the frame rate: an MP4's last frame
        // with no length would not be shown.
        if (mpPacket->duration == 0)
            mpPacket->duration = 1;
        av_packet_rescale_ts(mpPacket, mpCodec->time_base, mpStream->time_base);
        mpPacket->stream_index = mpStream->index;
        code = av_interleaved_write_frame(mpMuxer, mpPacket);
    }
    error = Refusal(mPath, Reason(code));
    return false;
}

bool CVideoEncoder::Add(const unsigned char* rgba, std::string& error)
{
    if (av_frame_make_writable(mpFrame) < 0)
    {
        error = Refusal(mPath, strerror(ENOMEM));
        return false;
    }
    // The frame's bottom row comes first: read upwards from the last.
    int stride = mpCodec->width * 4;
    const uint8_t* rows[1] = {rgba + (size_t)stride * (mpCodec->height - 1)};
    const int strides[1] = {-stride};
    sws_scale(mpScale, rows, strides, 0, mpCodec->height, mpFrame->data, mpFrame->linesize);
    mpFrame->pts = mNext++;
    return Encode(mpFrame, error);
}

bool CVideoEncoder::Finish(std::string& error)
{
    if (!Encode(nullptr, error))
        return false;
    int code = av_write_trailer(mpMuxer);
    avio_flush(mpIo);
    if (code < 0 || mOutput.error)
    {
        error = Refusal(mPath, Reason(code));
        return false;
    }
    if (fsync(mOutput.fd) != 0)
    {
        error = Refusal(mPath, strerror(errno));
        return false;
    }
    if (!Name(error))
        return false;
    Release();
    if (rename(mTemporary.c_str(), mPath.c_str()) != 0)
    {
        error = Refusal(mPath, strerror(errno));
        return false;
    }
    mTemporary.clear();
    return true;
}

} // namespace

std::unique_ptr<CFrameSink> NewVideoEncoder(EVideoKind kind, const std::string& path)
{
    return std::make_unique<CVideoEncoder>(kind, path);
}
