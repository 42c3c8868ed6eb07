// FFmpeg's libraries, opened when an animation is first encoded rather than
// at start-up: libavcodec alone pulls in some fifty libraries, which every
// run would pay for. The calls stay as they are (see lazylibrary.h).

#include "ffmpegload.h"

#include "lazylibrary.h"

// Every FFmpeg function the video encoder calls, by library. A call of one
// not listed here fails to link: add it.
#define VYR_AVCODEC_FUNCTIONS(X, lib) \
    X(lib, avcodec_alloc_context3) \
    X(lib, avcodec_find_encoder_by_name) \
    X(lib, avcodec_free_context) \
    X(lib, avcodec_open2) \
    X(lib, avcodec_parameters_from_context) \
    X(lib, avcodec_receive_packet) \
    X(lib, avcodec_send_frame) \
    X(lib, av_packet_alloc) \
    X(lib, av_packet_free) \
    X(lib, av_packet_rescale_ts)

// The prefix does not tell the library: av_write_trailer and av_interleaved_write_frame belong to
// libavformat, while the av_packet_ functions above are libavcodec's. A name has to stand in the
// list of the library that exports it.
#define VYR_AVFORMAT_FUNCTIONS(X, lib) \
    X(lib, avformat_alloc_output_context2) \
    X(lib, avformat_free_context) \
    X(lib, avformat_new_stream) \
    X(lib, avformat_write_header) \
    X(lib, av_interleaved_write_frame) \
    X(lib, av_write_trailer) \
    X(lib, avio_alloc_context) \
    X(lib, avio_context_free) \
    X(lib, avio_flush)

// The av_frame_ functions live here in libavutil, not beside the av_packet_ ones in libavcodec.
#define VYR_AVUTIL_FUNCTIONS(X, lib) \
    X(lib, av_frame_alloc) \
    X(lib, av_frame_free) \
    X(lib, av_frame_get_buffer) \
    X(lib, av_frame_make_writable) \
    X(lib, av_free) \
    X(lib, av_freep) \
    X(lib, av_log_set_level) \
    X(lib, av_malloc) \
    X(lib, av_opt_set) \
    X(lib, av_strerror)

#define VYR_SWSCALE_FUNCTIONS(X, lib) \
    X(lib, sws_freeContext) \
    X(lib, sws_getContext) \
    X(lib, sws_scale)

// The lists are expanded three times, for the slots, for the assembly entries and for the symbol
// tables, so one added line reaches all three and they keep the same order.
VYR_AVCODEC_FUNCTIONS(VYR_LAZY_DECLARE_SLOT, avcodec)
VYR_AVFORMAT_FUNCTIONS(VYR_LAZY_DECLARE_SLOT, avformat)
VYR_AVUTIL_FUNCTIONS(VYR_LAZY_DECLARE_SLOT, avutil)
VYR_SWSCALE_FUNCTIONS(VYR_LAZY_DECLARE_SLOT, swscale)

asm(".text\n" VYR_AVCODEC_FUNCTIONS(VYR_LAZY_ASM_ENTRY, avcodec) VYR_AVFORMAT_FUNCTIONS(VYR_LAZY_ASM_ENTRY, avformat)
        VYR_AVUTIL_FUNCTIONS(VYR_LAZY_ASM_ENTRY, avutil) VYR_SWSCALE_FUNCTIONS(VYR_LAZY_ASM_ENTRY, swscale));

namespace
{

// The tables' sizes are taken with sizeof further down, so they follow the lists without a count
// to maintain.
const CLazySymbol AVCODEC_SYMBOLS[] = {VYR_AVCODEC_FUNCTIONS(VYR_LAZY_SYMBOL, avcodec)};
const CLazySymbol AVFORMAT_SYMBOLS[] = {VYR_AVFORMAT_FUNCTIONS(VYR_LAZY_SYMBOL, avformat)};
const CLazySymbol AVUTIL_SYMBOLS[] = {VYR_AVUTIL_FUNCTIONS(VYR_LAZY_SYMBOL, avutil)};
const CLazySymbol SWSCALE_SYMBOLS[] = {VYR_SWSCALE_FUNCTIONS(VYR_LAZY_SYMBOL, swscale)};

// Shared by all four libraries, as the encoder cannot work with any of them absent.
const char* const PURPOSE = "cannot write videos or GIFs without FFmpeg's libraries";

} // namespace

extern "C" {
// C linkage keeps these names unmangled, so that assembly text can spell them, and hidden
// visibility keeps them out of the binary's exported symbols.
__attribute__((visibility("hidden")))
CLazyLibrary vyr_lazy_avcodec = {VYR_AVCODEC_SONAME, PURPOSE, AVCODEC_SYMBOLS,
                                 sizeof(AVCODEC_SYMBOLS) / sizeof(AVCODEC_SYMBOLS[0]), nullptr};
__attribute__((visibility("hidden")))
CLazyLibrary vyr_lazy_avformat = {VYR_AVFORMAT_SONAME, PURPOSE, AVFORMAT_SYMBOLS,
                                  sizeof(AVFORMAT_SYMBOLS) / sizeof(AVFORMAT_SYMBOLS[0]), nullptr};
__attribute__((visibility("hidden")))
CLazyLibrary vyr_lazy_avutil = {VYR_AVUTIL_SONAME, PURPOSE, AVUTIL_SYMBOLS,
                                sizeof(AVUTIL_SYMBOLS) / sizeof(AVUTIL_SYMBOLS[0]), nullptr};
__attribute__((visibility("hidden")))
CLazyLibrary vyr_lazy_swscale = {VYR_SWSCALE_SONAME, PURPOSE, SWSCALE_SYMBOLS,
                                 sizeof(SWSCALE_SYMBOLS) / sizeof(SWSCALE_SYMBOLS[0]), nullptr};
}

bool LoadEncoders(std::string& error)
{
    // libavutil comes first because the other three build on it, and libavformat last because it
    // also needs libavcodec. The chain stops at the first library that fails, so error is not
    // passed on to a later load, and the result is true only when all four have loaded.
    return LoadLazyLibrary(vyr_lazy_avutil, error) && LoadLazyLibrary(vyr_lazy_swscale, error) &&
           LoadLazyLibrary(vyr_lazy_avcodec, error) && LoadLazyLibrary(vyr_lazy_avformat, error);
}
