/* The floor of `vekhost --animate OUT.mp4` on a large recording: a bare
   program linked to the same renderer and encoder that reads the recording,
   draws its path as a line strip into an OSMesa context of vekhost's default
   size once a frame, and encodes the frames with vekhost's codec settings
   (libx264, preset veryfast, YUV 4:2:0, a key frame a second) into an MP4.

     animate_floor RECORDING OUTPUT.mp4 FRAMES FPS */

#include <GL/gl.h>
#include <GL/osmesa.h>
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/opt.h>
#include <libswscale/swscale.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

/* Byte sizes in the recording: node i starts at HEADER + i * NODE_SIZE and its position lies 4
   bytes in, so node 2's position is at 84 + 40 + 4 = 128. */
enum
{
    WIDTH = 1024,
    HEIGHT = 768,
    NODE_SIZE = 20,
    HEADER = 84
};

/* Returns a malloc'd buffer that the caller frees, with its length in size. A short read gives
   NULL, not a partly filled buffer. */
static unsigned char* read_file(const char* path, long* size)
{
    FILE* f = fopen(path, "rb");
    if (!f || fseek(f, 0, SEEK_END) != 0 || (*size = ftell(f)) < 0 || fseek(f, 0, SEEK_SET) != 0)
        return NULL;
    unsigned char* bytes = malloc((size_t)*size);
    if (bytes && fread(bytes, 1, (size_t)*size, f) != (size_t)*size)
    {
        free(bytes);
        bytes = NULL;
    }
    fclose(f);
    return bytes;
}

/* The path framed from above: its box, widened to the frame's shape. */
static void frame_path(const unsigned char* file, long nodes)
{
    /* Inverted limits, so that the first node replaces both on each axis. */
    float mins[3] = {1e30f, 1e30f, 1e30f}, maxs[3] = {-1e30f, -1e30f, -1e30f};
    for (long i = 0; i < nodes; i++)
    {
        float p[3];
        memcpy(p, file + HEADER + i * NODE_SIZE + 4, sizeof(p));
        for (int axis = 0; axis < 3; axis++)
        {
            mins[axis] = p[axis] < mins[axis] ? p[axis] : mins[axis];
            maxs[axis] = p[axis] > maxs[axis] ? p[axis] : maxs[axis];
        }
    }
    float cx = (mins[0] + maxs[0]) / 2, cy = (mins[1] + maxs[1]) / 2;
    float half = (maxs[1] - mins[1]) / 2, halfWide = (maxs[0] - mins[0]) / 2;
    /* A path too wide for the frame sets the height instead: 4000 by 1000 has half = 500, which
       shows only 667 to each side, so half becomes 2000 * 768 / 1024 = 1500. The float comes first
       in these products; WIDTH / HEIGHT alone would be the integer 1. */
    if (halfWide > half * WIDTH / HEIGHT)
        half = halfWide * HEIGHT / WIDTH;
    half *= 1.05f;
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    /* With an identity modelview the eye looks down -z, so the highest node is the nearest:
       heights 0 to 100 give near -101 and far 1. The extra unit at each end keeps the two apart
       when the path is flat. */
    glOrtho(cx - half * WIDTH / HEIGHT, cx + half * WIDTH / HEIGHT, cy - half, cy + half, -maxs[2] - 1, -mins[2] + 1);
}

/* The path and a cross on the frame's node, as the animation draws them. */
static void draw_frame(const unsigned char* file, long nodes, long mark)
{
    glClearColor(0.18f, 0.18f, 0.18f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glColor4f(1, 0, 0, 1);
    glBegin(GL_LINE_STRIP);
    for (long i = 0; i < nodes; i++)
    {
        float position[3];
        memcpy(position, file + HEADER + i * NODE_SIZE + 4, sizeof(position));
        glVertex3fv(position);
    }
    glEnd();
    float at[3];
    memcpy(at, file + HEADER + (mark < nodes ? mark : nodes - 1) * NODE_SIZE + 4, sizeof(at));
    glColor4f(0.2f, 0.9f, 1, 1);
    glBegin(GL_LINES);
    glVertex3f(at[0] - 8, at[1] - 8, at[2]);
    glVertex3f(at[0] + 8, at[1] + 8, at[2]);
    glVertex3f(at[0] - 8, at[1] + 8, at[2]);
    glVertex3f(at[0] + 8, at[1] - 8, at[2]);
    glEnd();
    /* The pixels must be complete before main converts them. */
    glFinish();
}

/* Sends one frame and writes out whatever packets are ready; a NULL frame flushes the encoder at
   the end. Returns 0 when the encoder wants more input or has finished, 1 on an error. */
static int drain(AVCodecContext* codec, AVFormatContext* muxer, AVStream* stream, AVPacket* packet, AVFrame* frame)
{
    int code = avcodec_send_frame(codec, frame);
    while (code >= 0)
    {
        code = avcodec_receive_packet(codec, packet);
        /* Not a failure: the encoder may hold frames back, so one frame in can yield no packet or
           several. */
        if (code == AVERROR(EAGAIN) || code == AVERROR_EOF)
            return 0;
        if (code < 0)
            return 1;
        /* One tick of the codec's time base is one frame, so this must come before the rescale. */
        if (packet->duration == 0)
            packet->duration = 1;
        /* avformat_write_header may have replaced the stream's time base: from 1/30 to 1/15360,
           time 1 becomes 512. */
        av_packet_rescale_ts(packet, codec->time_base, stream->time_base);
        packet->stream_index = stream->index;
        /* Takes over the packet's reference and leaves it blank, ready for the next receive. */
        code = av_interleaved_write_frame(muxer, packet);
    }
    return 1;
}

int main(int argc, char** argv)
{
    long size = 0;
    /* A wrong argument count leaves file NULL, so the check below returns before argv[3] and
       argv[4] are read. */
    unsigned char* file = argc == 5 ? read_file(argv[1], &size) : NULL;
    unsigned char* pixels = calloc((size_t)WIDTH * HEIGHT, 4);
    OSMesaContext context = OSMesaCreateContextExt(OSMESA_RGBA, 24, 0, 0, NULL);
    if (!file || !pixels || !context || !OSMesaMakeCurrent(context, pixels, GL_UNSIGNED_BYTE, WIDTH, HEIGHT))
    {
        fprintf(stderr, "animate_floor: cannot read %s or make a context\n", argc == 5 ? argv[1] : "?");
        return 1;
    }
    long frames = atol(argv[3]), nodes = (size - HEADER) / NODE_SIZE;
    int fps = atoi(argv[4]);
    AVFormatContext* muxer = NULL;
    avformat_alloc_output_context2(&muxer, NULL, "mp4", argv[2]);
    const AVCodec* encoder = avcodec_find_encoder_by_name("libx264");
    AVCodecContext* codec = encoder ? avcodec_alloc_context3(encoder) : NULL;
    if (!muxer || !codec)
        return 1;
    codec->width = WIDTH;
    codec->height = HEIGHT;
    codec->time_base = (AVRational){1, fps};
    codec->framerate = (AVRational){fps, 1};
    codec->pix_fmt = AV_PIX_FMT_YUV420P;
    codec->gop_size = fps;
    /* MP4 keeps the codec's parameters in its header, not in the stream; the flag has to be set
       before the codec is opened. */
    codec->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    av_opt_set(codec->priv_data, "preset", "veryfast", 0);
    AVStream* stream = avformat_new_stream(muxer, NULL);
    /* The parameters are copied after the open, which is what fills in the codec's extra data. */
    if (avcodec_open2(codec, encoder, NULL) < 0 || avcodec_parameters_from_context(stream->codecpar, codec) < 0 ||
        avio_open(&muxer->pb, argv[2], AVIO_FLAG_WRITE) < 0)
        return 1;
    stream->time_base = codec->time_base;
    if (avformat_write_header(muxer, NULL) < 0)
        return 1;
    AVFrame* frame = av_frame_alloc();
    AVPacket* packet = av_packet_alloc();
    frame->format = AV_PIX_FMT_YUV420P;
    frame->width = WIDTH;
    frame->height = HEIGHT;
    av_frame_get_buffer(frame, 0);
    struct SwsContext* scale = sws_getContext(WIDTH, HEIGHT, AV_PIX_FMT_RGBA, WIDTH, HEIGHT, AV_PIX_FMT_YUV420P,
                                              SWS_BILINEAR, NULL, NULL, NULL);
    glEnable(GL_DEPTH_TEST);
    frame_path(file, nodes);
    for (long f = 0; f < frames; f++)
    {
        /* Multiplied before dividing, to spread the marks over the path: of 10^6 nodes in 300
           frames, frame 1 marks node 3333 and frame 299 node 996666. */
        draw_frame(file, nodes, f * nodes / frames);
        /* The encoder may still hold a reference to the last frame's buffers; this gives the frame
           new ones in that case. */
        av_frame_make_writable(frame);
        /* OSMesa stores the bottom row first, so the conversion starts at the last row and steps
           backwards. */
        const uint8_t* rows[1] = {pixels + (size_t)WIDTH * 4 * (HEIGHT - 1)};
        const int strides[1] = {-WIDTH * 4};
        sws_scale(scale, rows, strides, 0, HEIGHT, frame->data, frame->linesize);
        frame->pts = f;
        if (drain(codec, muxer, stream, packet, frame))
            return 1;
    }
    /* The held-back packets must be written before the trailer, which completes the MP4's index. */
    if (drain(codec, muxer, stream, packet, NULL) || av_write_trailer(muxer) < 0)
        return 1;
    avio_closep(&muxer->pb);
    avformat_free_context(muxer);
    avcodec_free_context(&codec);
    sws_freeContext(scale);
    av_frame_free(&frame);
    av_packet_free(&packet);
    OSMesaDestroyContext(context);
    free(pixels);
    free(file);
    return 0;
}
