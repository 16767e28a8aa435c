// A film encoded as video through libavcodec and libavformat.
#include "filmencoder.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstring>

#include "replacefile.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/opt.h>
#include <libswscale/swscale.h>
}

namespace varnik {

namespace {

// The libraries' text for an error code.
std::string ErrorText(int error)
{
    char text[AV_ERROR_MAX_STRING_SIZE] = {};
    av_strerror(error, text, sizeof text);
    return text;
}

bool EndsWith(std::string_view path, std::string_view ending)
{
    // The length is compared first, because for a path shorter than the ending the iterator
    // arithmetic would start before the path's beginning. Only the path's characters are lowered,
    // so ending must be given in lower case: "A.WEBM" matches ".webm".
    return path.size() >= ending.size()
        && std::equal(ending.begin(), ending.end(), path.end() - static_cast<std::ptrdiff_t>(ending.size()),
            [](char a, char b) { return a == std::tolower(static_cast<unsigned char>(b)); });
}

// The quality 1 to 100 as the encoders' constant rate factor: VP9's 63 to 0,
// H.264's 51 to 0, the higher the quality the lower.
int RateFactor(int quality, int worst) { return (100 - quality) * worst / 99; }

} // namespace

std::optional<FilmFormat> FilmFormatOf(std::string_view path)
{
    if (EndsWith(path, ".webm")) {
        return FilmFormat::WebM;
    }
    if (EndsWith(path, ".mp4")) {
        return FilmFormat::Mp4;
    }
    return std::nullopt;
}

void CheckFilmSettings(const FilmSettings& settings)
{
    const std::string size = std::to_string(settings.width) + "x" + std::to_string(settings.height);
    if (settings.width < 2 || settings.height < 2 || settings.width % 2 != 0 || settings.height % 2 != 0) {
        throw std::invalid_argument("a film's sides are even and at least 2 pixels (colour is kept per 2 x 2 pixels), not "
            + size);
    }
    // The sides alone do not bound the area: 3000 x 3000 passes the side limit, but its 9,000,000
    // pixels exceed the 8,294,400 of 3840 x 2160. The product is taken in 64 bits, so it cannot
    // overflow.
    if (settings.width > MaxFilmSide || settings.height > MaxFilmSide
        || std::int64_t{settings.width} * settings.height > MaxFilmPixels) {
        throw std::invalid_argument("a film is at most 3840x2160 pixels (or 2160x3840), not " + size);
    }
    if (settings.quality < 1 || settings.quality > 100) {
        throw std::invalid_argument("a film's quality is 1 to 100, not " + std::to_string(settings.quality));
    }
}

// Owns every library object of one film, but not fd, which it never closes. It lives on the heap
// at a fixed address, since libavformat keeps a pointer to it for the three I/O callbacks.
struct FilmEncoder::State {
    int fd = -1;
    int writeError = 0; // the errno of a write that failed
    AVFormatContext* format = nullptr;
    AVCodecContext* codec = nullptr;
    AVStream* stream = nullptr;
    SwsContext* convert = nullptr;
    AVFrame* frame = nullptr;
    AVPacket* packet = nullptr;
    std::int64_t next = 0; // the next frame's number

    // Also runs when FilmEncoder's constructor throws halfway, so any pointer may still be null.
    // The I/O buffer is freed through pb, not through the pointer first allocated, because
    // libavformat may have replaced it; avio_context_free leaves the buffer to its caller.
    ~State()
    {
        sws_freeContext(convert);
        av_frame_free(&frame);
        av_packet_free(&packet);
        avcodec_free_context(&codec);
        if (format != nullptr) {
            if (format->pb != nullptr) {
                av_freep(&format->pb->buffer);
                avio_context_free(&format->pb);
            }
            avformat_free_context(format);
        }
    }

    // Throws FilmFailed for a negative result: the system's reason when a write
    // failed, else what failed and the libraries' reason.
    void Check(int result, const char* what) const
    {
        // Looked at before result, because output is buffered and a failed write may not show in
        // the result of the call that caused it. writeError is never reset, so after one failed
        // write every later Check throws too.
        if (writeError != 0) {
            throw FilmFailed(std::strerror(writeError));
        }
        if (result < 0) {
            throw FilmFailed(std::string(what) + ": " + ErrorText(result));
        }
    }

    // Called by libavformat when its buffer is to be written out. An exception must not pass
    // through the C library, so the errno is stored here and Check throws it once the library has
    // returned.
    static int Write(void* opaque, std::uint8_t* bytes, int size)
    {
        auto* state = static_cast<State*>(opaque);
        const int error = WriteAll(state->fd, {reinterpret_cast<const char*>(bytes), static_cast<std::size_t>(size)});
        if (error != 0) {
            state->writeError = error;
            return AVERROR(error);
        }
        return size;
    }

    static int Read(void* opaque, std::uint8_t* bytes, int size)
    {
        const ssize_t n = ::read(static_cast<State*>(opaque)->fd, bytes, static_cast<std::size_t>(size));
        // The library wants end of file as its own code, not as read's 0.
        return n < 0 ? AVERROR(errno) : n == 0 ? AVERROR_EOF : static_cast<int>(n);
    }

    static std::int64_t Seek(void* opaque, std::int64_t offset, int whence)
    {
        const int fd = static_cast<State*>(opaque)->fd;
        // With AVSEEK_SIZE the library asks for the file's length and expects the position to stay
        // where it is.
        if ((whence & AVSEEK_SIZE) != 0) {
            struct stat file { };
            return ::fstat(fd, &file) == 0 ? static_cast<std::int64_t>(file.st_size) : AVERROR(errno);
        }
        // AVSEEK_FORCE is a flag of libavformat's that lseek does not know, so it is masked out of
        // whence.
        const off_t at = ::lseek(fd, offset, whence & ~AVSEEK_FORCE);
        return at < 0 ? AVERROR(errno) : at;
    }

    // Sends frame (null: the end) and writes every packet the encoder has ready.
    void Encode(const AVFrame* input)
    {
        Check(avcodec_send_frame(codec, input), "the encoder failed");
        // The encoder may hold frames back, so one frame sent can give no packet or several.
        // Draining until EAGAIN leaves it ready to take the next frame; after the null frame the
        // loop ends with AVERROR_EOF instead.
        for (;;) {
            const int received = avcodec_receive_packet(codec, packet);
            if (received == AVERROR(EAGAIN) || received == AVERROR_EOF) {
                return;
            }
            Check(received, "the encoder failed");
            // The encoder counts in frames of 1/fps s, while the container may have chosen another
            // unit when its header was written. At 25 fps and a container unit of 1/1000 s, time 3
            // becomes 120.
            av_packet_rescale_ts(packet, codec->time_base, stream->time_base);
            packet->stream_index = stream->index;
            // Takes over the packet's data and leaves the packet blank, so the same one serves the
            // next round.
            Check(av_interleaved_write_frame(format, packet), "the container failed");
        }
    }
};

FilmEncoder::FilmEncoder(const FilmSettings& settings, int fd) : state_(std::make_unique<State>())
{
    CheckFilmSettings(settings);
    av_log_set_level(AV_LOG_QUIET); // the libraries' own notes; a failure comes as FilmFailed
    State& s = *state_;
    s.fd = fd;
    const bool webm = settings.format == FilmFormat::WebM;
    const char* encoderName = webm ? "libvpx-vp9" : "libx264";
    const AVCodec* encoder = avcodec_find_encoder_by_name(encoderName);
    if (encoder == nullptr) {
        throw FilmFailed(std::string("this libavcodec has no ") + (webm ? "VP9" : "H.264") + " encoder (" + encoderName
            + ")");
    }
    s.Check(avformat_alloc_output_context2(&s.format, nullptr, webm ? "webm" : "mp4", nullptr),
        "the container failed");
    s.codec = avcodec_alloc_context3(encoder);
    s.frame = av_frame_alloc();
    s.packet = av_packet_alloc();
    if (s.codec == nullptr || s.frame == nullptr || s.packet == nullptr) {
        throw std::bad_alloc();
    }
    AVCodecContext& c = *s.codec;
    c.width = settings.width;
    c.height = settings.height;
    // One tick is one frame, so a frame's number is its time stamp.
    c.time_base = {1, settings.fps};
    c.framerate = {settings.fps, 1};
    c.pix_fmt = settings.lossless ? AV_PIX_FMT_YUV444P : AV_PIX_FMT_YUV420P;
    c.color_range = AVCOL_RANGE_MPEG;
    c.colorspace = AVCOL_SPC_BT709;
    c.color_primaries = AVCOL_PRI_BT709;
    c.color_trc = AVCOL_TRC_BT709;
    c.gop_size = 2 * settings.fps; // a keyframe every 2 s, where a player can seek to
    c.thread_count = settings.threads;
    // Such containers keep the codec's headers once, in their own header, rather than in the
    // stream. The flag counts only if set before avcodec_open2.
    if ((s.format->oformat->flags & AVFMT_GLOBALHEADER) != 0) {
        c.flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    }
    AVDictionary* options = nullptr;
    if (webm) {
        c.bit_rate = 0; // constant quality alone
        av_dict_set(&options, "deadline", "good", 0);
        av_dict_set(&options, "cpu-used", "5", 0);
        av_dict_set(&options, "row-mt", "1", 0);
        if (settings.lossless) {
            av_dict_set(&options, "lossless", "1", 0);
        } else {
            // The default quality 70 gives 30 * 63 / 99 = 19, rounded down; 100 gives 0 and 1
            // gives 63.
            av_dict_set_int(&options, "crf", RateFactor(settings.quality, 63), 0);
        }
    } else {
        av_dict_set(&options, "preset", "medium", 0);
        if (settings.lossless) {
            av_dict_set(&options, "qp", "0", 0);
        } else {
            av_dict_set_int(&options, "crf", RateFactor(settings.quality, 51), 0);
        }
    }
    const int opened = avcodec_open2(&c, encoder, &options);
    // Freed before the result is checked, so that a throw does not leak the dictionary.
    av_dict_free(&options);
    s.Check(opened, "the encoder does not start");

    s.stream = avformat_new_stream(s.format, nullptr);
    if (s.stream == nullptr) {
        throw std::bad_alloc();
    }
    // Comes after avcodec_open2, which fills in the codec headers copied here for the container.
    s.Check(avcodec_parameters_from_context(s.stream->codecpar, &c), "the container failed");
    // Only a wish: avformat_write_header may replace it, which is why Encode rescales each packet.
    s.stream->time_base = c.time_base;
    s.stream->avg_frame_rate = c.framerate;

    constexpr int BufferSize = 1 << 16;
    // From av_malloc, because libavformat may free or reallocate the buffer itself.
    auto* buffer = static_cast<unsigned char*>(av_malloc(BufferSize));
    if (buffer == nullptr) {
        throw std::bad_alloc();
    }
    s.format->pb = avio_alloc_context(buffer, BufferSize, 1, &s, &State::Read, &State::Write, &State::Seek);
    if (s.format->pb == nullptr) {
        // Without a context nothing else owns the buffer yet; from here on ~State frees it.
        av_free(buffer);
        throw std::bad_alloc();
    }
    s.format->flags |= AVFMT_FLAG_CUSTOM_IO;
    // Needs the stream's parameters and pb in place, and already writes through State::Write.
    s.Check(avformat_write_header(s.format, nullptr), "the container failed");

    s.frame->format = c.pix_fmt;
    s.frame->width = c.width;
    s.frame->height = c.height;
    s.Check(av_frame_get_buffer(s.frame, 0), "no frame");
    // TColor is 0xFFRRGGBB in the machine's order: libav's RGB32.
    s.convert = sws_getContext(c.width, c.height, AV_PIX_FMT_RGB32, c.width, c.height, c.pix_fmt,
        SWS_BILINEAR | SWS_ACCURATE_RND, nullptr, nullptr, nullptr);
    if (s.convert == nullptr) {
        throw FilmFailed("the colour conversion does not start");
    }
    // swscale would otherwise convert with its default BT.601 coefficients, and the colours would
    // not match the BT.709 label set above. The 1 and 0 are full range in, limited range out; then
    // brightness is unchanged, and contrast and saturation are 1.0 in 16.16 fixed point.
    const int* bt709 = sws_getCoefficients(SWS_CS_ITU709);
    sws_setColorspaceDetails(s.convert, bt709, 1, bt709, 0, 0, 1 << 16, 1 << 16);
}

// Defined here, where State is complete, as unique_ptr needs. It does not call Finish: a film
// dropped before that gets no container end.
FilmEncoder::~FilmEncoder() = default;

void FilmEncoder::Add(const TBitmap& picture)
{
    State& s = *state_;
    // sws_scale below relies on the sizes given to the converter, so a picture of another size
    // must not reach it.
    if (picture.Width() != s.codec->width || picture.Height() != s.codec->height) {
        throw std::invalid_argument("a frame of " + std::to_string(picture.Width()) + "x"
            + std::to_string(picture.Height()) + " in a film of " + std::to_string(s.codec->width) + "x"
            + std::to_string(s.codec->height));
    }
    // The encoder may still refer to the previous frame's pixels; in that case the frame gets a
    // new buffer instead of being overwritten.
    s.Check(av_frame_make_writable(s.frame), "no frame");
    const auto* pixels = reinterpret_cast<const std::uint8_t*>(picture.Pixels().data());
    const int stride = picture.Width() * 4;
    sws_scale(s.convert, &pixels, &stride, 0, picture.Height(), s.frame->data, s.frame->linesize);
    s.frame->pts = s.next++;
    s.frame->pkt_duration = 1; // each frame lasts 1 / fps, the last one too
    s.Encode(s.frame);
}

void FilmEncoder::Finish()
{
    State& s = *state_;
    // The null frame makes the encoder give up the frames it held back, which must be written
    // before the trailer. After it the encoder takes no more frames, so a later Add throws.
    s.Encode(nullptr);
    s.Check(av_write_trailer(s.format), "the container failed");
    // avio_flush returns nothing, so a failure of these last bytes is found only in pb->error and
    // writeError, both seen by the Check that follows.
    avio_flush(s.format->pb);
    s.Check(s.format->pb->error, "the container failed");
}

} // namespace varnik
