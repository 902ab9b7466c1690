/*
 * Decodes a video from a file or web address with FFmpeg, behind the VideoStream interface. Bytes
 * come from the file or network reader (inner_) through a wrapping reader (outer_), whose callback
 * counts them and flags waits, into the demuxer, the decoders, and last the pixel or sample
 * conversion. Open must succeed before Next or Seek is called; Next then feeds packets until a
 * picture or sound block comes out, and Seek resets the decoders for a new position. Just the
 * atomics are shared with other threads, so the rest needs no lock.
 */
#include "engine/video/ffmpeg/FfmpegVideo.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
#include <libavutil/error.h>
#include <libavutil/imgutils.h>
#include <libavutil/opt.h>
#include <libswresample/swresample.h>
#include <libswscale/swscale.h>
}

#include <algorithm>
#include <atomic>
#include <cmath>
#include <string>

#include "engine/video/VideoStream.h"

namespace engine {
namespace {

constexpr int kIoBufferSize = 64 * 1024;
// A peer that sends nothing for this long is an error, not a stall.
constexpr int64_t kReadTimeoutMicroseconds = 30'000'000;
// One thread: frame threading costs more CPU in all than it saves on a 720p picture, and the
// decoding thread alone runs far ahead of 30 frames a second.
constexpr int kDecoderThreads = 1;

std::string ErrorText(int code) {
    char text[AV_ERROR_MAX_STRING_SIZE] = {};
    av_strerror(code, text, sizeof text);
    return text;
}

class FfmpegStream final : public VideoStream {
public:
    ~FfmpegStream() override { Close(); }

    bool Open(const VideoOpenOptions& options, VideoInfo& info, std::string& error) override {
        // The log level is process-wide, so this silences FFmpeg for its other users too.
        av_log_set_level(AV_LOG_QUIET);
        // FFmpeg polls this callback during blocking calls and keeps `this`, so the stream must
        // stay at the same address while it is open.
        AVIOInterruptCB interrupt{&FfmpegStream::OnInterrupt, this};
        AVDictionary* io = nullptr;
        // Only the web for addresses, only files for clips: an address never reaches another
        // protocol, a redirect included. Peers are verified.
        av_dict_set(&io, "protocol_whitelist", options.isFile ? "file" : "http,https,tcp,tls", 0);
        if (!options.isFile) {
            av_dict_set(&io, "tls_verify", "1", 0);
            av_dict_set_int(&io, "rw_timeout", kReadTimeoutMicroseconds, 0);
        }
        // With the explicit prefix, a path that contains a colon is not taken for another
        // protocol.
        const std::string address = options.isFile ? "file:" + options.address : options.address;
        int rc = avio_open2(&inner_, address.c_str(), AVIO_FLAG_READ, &interrupt, &io);
        av_dict_free(&io);
        if (rc < 0) {
            error = Interrupted() ? "interrupted" : "The video could not be opened: " + ErrorText(rc);
            return false;
        }
        auto* buffer = static_cast<unsigned char*>(av_malloc(kIoBufferSize));
        // Without a seek callback the demuxer treats the input as forward-only, which suits a
        // server that cannot serve ranges.
        outer_ = avio_alloc_context(buffer, kIoBufferSize, 0, this, &FfmpegStream::Read, nullptr,
                                    inner_->seekable ? &FfmpegStream::SeekIo : nullptr);
        format_ = avformat_alloc_context();
        if (!outer_ || !format_) {
            error = "Out of memory";
            return false;
        }
        format_->pb = outer_;
        // Tells FFmpeg that the reader is ours: closing the demuxer leaves outer_ alone, and Close
        // frees it.
        format_->flags |= AVFMT_FLAG_CUSTOM_IO;
        format_->interrupt_callback = interrupt;
        if ((rc = avformat_open_input(&format_, nullptr, nullptr, nullptr)) < 0) {
            format_ = nullptr;  // freed by avformat_open_input
            error = "Not a video: " + ErrorText(rc);
            return false;
        }
        if ((rc = avformat_find_stream_info(format_, nullptr)) < 0) {
            error = "The video's streams could not be read: " + ErrorText(rc);
            return false;
        }
        videoIndex_ = av_find_best_stream(format_, AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
        if (videoIndex_ < 0) {
            error = "The file holds no video";
            return false;
        }
        AVStream* vs = format_->streams[videoIndex_];
        if (!OpenCodec(vs, video_, error)) return false;
        const AVRational rate = av_guess_frame_rate(format_, vs, nullptr);
        // The fallback keeps the rate above zero, since picture indices and the estimated frame
        // count are multiplied by it.
        frameRate_ = rate.num > 0 && rate.den > 0 ? av_q2d(rate) : 30.0;
        // Picture and sound times are counted from this timestamp, so a video whose first
        // timestamp is not zero still starts at 0 seconds.
        start_ = vs->start_time != AV_NOPTS_VALUE ? vs->start_time : 0;
        videoBase_ = vs->time_base;

        info.width = video_->width;
        info.height = video_->height;
        info.frameRate = frameRate_;
        // The picture track's own duration comes first, because the container's may include a
        // longer sound track. The container counts in microseconds, the track in its time base.
        if (vs->duration != AV_NOPTS_VALUE && vs->duration > 0)
            info.length = double(vs->duration) * av_q2d(vs->time_base);
        else if (format_->duration > 0)
            info.length = double(format_->duration) / AV_TIME_BASE;
        // Many containers store no frame count, so it is estimated: 10 seconds at 30000/1001
        // frames a second gives 299.7, rounded to 300.
        info.frameCount = vs->nb_frames > 0 ? vs->nb_frames : int64_t(std::llround(info.length * frameRate_));

        if (options.decodeSound) {
            // Passing the video's index makes FFmpeg prefer sound that belongs to the same
            // program, where a file holds several.
            audioIndex_ = av_find_best_stream(format_, AVMEDIA_TYPE_AUDIO, -1, videoIndex_, nullptr, 0);
            if (audioIndex_ >= 0 && OpenCodec(format_->streams[audioIndex_], audio_, error) && OpenResampler()) {
                audioBase_ = format_->streams[audioIndex_]->time_base;
                info.audioChannels = outChannels_;
                info.audioRate = audio_->sample_rate;
            } else {
                audioIndex_ = -1;
                error.clear();
            }
        }
        frame_ = av_frame_alloc();
        packet_ = av_packet_alloc();
        return frame_ && packet_;
    }

    // Both decoders are asked for output before another packet is read, so they have room when it
    // is sent. One packet may yield several frames or none, hence the loop. After End, further
    // calls return End again until a Seek clears the flags.
    Status Next(VideoPicture& picture, VideoSound& sound, std::string& error) override {
        for (;;) {
            if (audio_ && !audioDone_) {
                const int rc = avcodec_receive_frame(audio_, frame_);
                if (rc == 0) {
                    // A block with nothing to play, such as one wholly before the first picture,
                    // is dropped and decoding goes on.
                    if (MakeSound(sound)) return Status::Sound;
                    continue;
                }
                if (rc == AVERROR_EOF) audioDone_ = true;
            }
            if (!videoDone_) {
                const int rc = avcodec_receive_frame(video_, frame_);
                if (rc == 0) {
                    MakePicture(picture);
                    return Status::Picture;
                }
                if (rc == AVERROR_EOF) videoDone_ = true;
            }
            if (videoDone_ && (!audio_ || audioDone_)) return Status::End;
            if (draining_) continue;  // the decoders give out what they hold

            const int rc = av_read_frame(format_, packet_);
            if (rc == AVERROR_EOF) {
                draining_ = true;
                // A null packet starts draining: the decoder hands out the frames it held back for
                // reordering, then reports the end.
                avcodec_send_packet(video_, nullptr);
                if (audio_) avcodec_send_packet(audio_, nullptr);
                continue;
            }
            if (rc < 0) {
                // The exit code is tested as well as the flag, because another thread may have
                // turned the flag off again since the read gave up.
                if (Interrupted() || rc == AVERROR_EXIT) {
                    damaged_ = true;
                    return Status::Interrupted;
                }
                error = "The video could not be read: " + ErrorText(rc);
                return Status::Failed;
            }
            if (packet_->stream_index == videoIndex_) avcodec_send_packet(video_, packet_);
            else if (audio_ && packet_->stream_index == audioIndex_) avcodec_send_packet(audio_, packet_);
            // Needed for packets of other streams too; the decoders hold their own reference to
            // what they were sent.
            av_packet_unref(packet_);
        }
    }

    bool Seek(double time, std::string& error) override {
        if (damaged_) {
            // An interrupted read leaves the readers' error marks set; the seek starts afresh.
            for (AVIOContext* c : {outer_, inner_})
                if (c) {
                    c->error = 0;
                    c->eof_reached = 0;
                }
            damaged_ = false;
        }
        // Seconds become ticks of the video's time base, rounded down: with a base of 1/15360 and
        // a start of 0, 2.0 seconds is tick 30720. Passing the same tick as the upper limit keeps
        // the seek from landing after the wanted time.
        const int64_t ts = start_ + int64_t(std::floor(time / av_q2d(videoBase_)));
        const int rc = avformat_seek_file(format_, videoIndex_, INT64_MIN, ts, ts, 0);
        if (rc < 0) {
            if (Interrupted()) {
                damaged_ = true;
                error = "interrupted";
                return false;
            }
            error = "The video could not seek: " + ErrorText(rc);
            return false;
        }
        // Flushing drops frames from the old position and also ends draining, so a seek works
        // after the end was reached.
        avcodec_flush_buffers(video_);
        if (audio_) avcodec_flush_buffers(audio_);
        // Initialising again discards samples still buffered from the old position.
        if (resampler_) swr_init(resampler_);
        draining_ = videoDone_ = audioDone_ = false;
        return true;
    }

    // The flag stays on until the caller turns it off; until then each new read fails at once.
    void Interrupt(bool on) override { interrupt_.store(on); }
    bool WaitingForInput() const override { return waiting_.load(); }
    uint64_t BytesRead() const override { return bytes_.load(); }

private:
    static int OnInterrupt(void* self) { return static_cast<FfmpegStream*>(self)->Interrupted() ? 1 : 0; }
    bool Interrupted() const { return interrupt_.load(); }

    // Supplies outer_ with bytes on the decoding thread. The waiting flag covers just the inner
    // read, so a watcher can tell a slow network from slow decoding.
    static int Read(void* opaque, uint8_t* buf, int size) {
        auto* self = static_cast<FfmpegStream*>(opaque);
        if (self->Interrupted()) return AVERROR_EXIT;
        self->waiting_.store(true);
        // Returns as soon as some bytes are there instead of filling the whole buffer, so the byte
        // count moves with each arrival.
        const int n = avio_read_partial(self->inner_, buf, size);
        self->waiting_.store(false);
        if (n > 0) self->bytes_.fetch_add(uint64_t(n));
        // FFmpeg does not accept 0 from a read callback as the end, so it is turned into the end
        // code.
        if (n == 0) return AVERROR_EOF;
        return n;
    }

    static int64_t SeekIo(void* opaque, int64_t offset, int whence) {
        auto* self = static_cast<FfmpegStream*>(opaque);
        // A size query must return the total length and leave the position where it is.
        if (whence & AVSEEK_SIZE) return avio_size(self->inner_);
        return avio_seek(self->inner_, offset, whence & ~AVSEEK_FORCE);
    }

    // The context is written straight into the caller's member, so after a failure halfway Close
    // still frees it.
    bool OpenCodec(AVStream* stream, AVCodecContext*& context, std::string& error) {
        const AVCodec* codec = avcodec_find_decoder(stream->codecpar->codec_id);
        if (!codec) {
            error = std::string("No decoder for ") + avcodec_get_name(stream->codecpar->codec_id);
            return false;
        }
        context = avcodec_alloc_context3(codec);
        if (!context || avcodec_parameters_to_context(context, stream->codecpar) < 0) {
            error = "The decoder could not be set up";
            return false;
        }
        // Tells the decoder the unit of the packet timestamps.
        context->pkt_timebase = stream->time_base;
        if (stream->codecpar->codec_type == AVMEDIA_TYPE_VIDEO) {
            context->thread_count = kDecoderThreads;
            context->thread_type = FF_THREAD_FRAME | FF_THREAD_SLICE;
        }
        const int rc = avcodec_open2(context, codec, nullptr);
        if (rc < 0) {
            error = "The decoder could not start: " + ErrorText(rc);
            return false;
        }
        return true;
    }

    bool OpenResampler() {
        // Sound comes out as interleaved floats at its own rate, with at most two channels: mono
        // stays mono, six channels are mixed down to two.
        outChannels_ = std::min(2, audio_->ch_layout.nb_channels);
        if (outChannels_ <= 0) return false;
        AVChannelLayout out;
        av_channel_layout_default(&out, outChannels_);
        const int rc = swr_alloc_set_opts2(&resampler_, &out, AV_SAMPLE_FMT_FLT, audio_->sample_rate,
                                           &audio_->ch_layout, audio_->sample_fmt, audio_->sample_rate, 0, nullptr);
        av_channel_layout_uninit(&out);
        return rc >= 0 && swr_init(resampler_) >= 0;
    }

    void MakePicture(VideoPicture& picture) {
        const int w = frame_->width, h = frame_->height;
        // The best-effort timestamp also covers frames whose own timestamp is missing or
        // unreliable.
        int64_t pts = frame_->best_effort_timestamp;
        if (pts == AV_NOPTS_VALUE) pts = frame_->pts;
        picture.time = pts == AV_NOPTS_VALUE ? 0.0 : double(pts - start_) * av_q2d(videoBase_);
        // Rounding absorbs coarse timestamps: at 30 frames a second in a millisecond time base,
        // frame 1 is at 0.033 seconds, which gives 0.99 and so index 1, where truncation would
        // give 0.
        picture.index = int64_t(std::llround(picture.time * frameRate_));
        picture.width = w;
        picture.height = h;
        picture.pixels.resize(size_t(w) * size_t(h));
        // The context is rebuilt only when the size or pixel format changes, which can happen in
        // mid-stream. Source and target sizes are equal, so this converts the format alone.
        scaler_ = sws_getCachedContext(scaler_, w, h, AVPixelFormat(frame_->format), w, h, AV_PIX_FMT_RGBA,
                                       SWS_BILINEAR, nullptr, nullptr, nullptr);
        if (scaler_) {
            // Written from the last row up: textures keep the bottom row first.
            uint8_t* dst[4] = {reinterpret_cast<uint8_t*>(picture.pixels.data() + size_t(h - 1) * w), nullptr,
                               nullptr, nullptr};
            // The negative stride walks upwards: for a 4 by 3 picture, writing starts at pixel 8
            // and steps back 16 bytes a row. Color32 must therefore be four bytes, in red, green,
            // blue, alpha order.
            int stride[4] = {-w * 4, 0, 0, 0};
            sws_scale(scaler_, frame_->data, frame_->linesize, 0, h, dst, stride);
        }
        av_frame_unref(frame_);
    }

    bool MakeSound(VideoSound& sound) {
        int64_t pts = frame_->best_effort_timestamp;
        if (pts == AV_NOPTS_VALUE) pts = frame_->pts;
        // Sound and video have different time bases, so the video's start is converted to seconds
        // before it is subtracted.
        const double zero = double(start_) * av_q2d(videoBase_);
        sound.time = pts == AV_NOPTS_VALUE ? 0.0 : double(pts) * av_q2d(audioBase_) - zero;
        // An upper bound in samples per channel; the buffer is cut to the real count after the
        // conversion.
        const int capacity = swr_get_out_samples(resampler_, frame_->nb_samples);
        sound.samples.resize(size_t(std::max(capacity, 0)) * outChannels_);
        uint8_t* out[1] = {reinterpret_cast<uint8_t*>(sound.samples.data())};
        const int got = swr_convert(resampler_, out, capacity, const_cast<const uint8_t**>(frame_->extended_data),
                                    frame_->nb_samples);
        av_frame_unref(frame_);
        if (got <= 0) return false;
        sound.samples.resize(size_t(got) * outChannels_);
        // Sound from before the first picture is left out.
        if (sound.time < 0) {
            // At 48000 Hz in stereo, a block starting at -0.01 seconds loses 480 samples per
            // channel, or 960 floats. Whole channel groups are removed, so left and right do not
            // swap.
            const size_t skip = size_t(std::llround(-sound.time * audio_->sample_rate)) * outChannels_;
            if (skip >= sound.samples.size()) return false;
            sound.samples.erase(sound.samples.begin(), sound.samples.begin() + skip);
            sound.time = 0;
        }
        return true;
    }

    // Copes with a half-opened stream, since each member is tested first. The demuxer reads
    // through outer_, and outer_ through inner_, so they are released in that order.
    void Close() {
        if (scaler_) sws_freeContext(scaler_);
        if (resampler_) swr_free(&resampler_);
        if (frame_) av_frame_free(&frame_);
        if (packet_) av_packet_free(&packet_);
        if (video_) avcodec_free_context(&video_);
        if (audio_) avcodec_free_context(&audio_);
        if (format_) avformat_close_input(&format_);
        if (outer_) {
            // The buffer is freed through the context because FFmpeg may have replaced the one
            // allocated in Open.
            av_freep(&outer_->buffer);
            avio_context_free(&outer_);
        }
        if (inner_) avio_closep(&inner_);
        scaler_ = nullptr;
    }

    AVIOContext* inner_ = nullptr;
    AVIOContext* outer_ = nullptr;
    AVFormatContext* format_ = nullptr;
    AVCodecContext* video_ = nullptr;
    AVCodecContext* audio_ = nullptr;
    SwsContext* scaler_ = nullptr;
    SwrContext* resampler_ = nullptr;
    AVFrame* frame_ = nullptr;
    AVPacket* packet_ = nullptr;
    int videoIndex_ = -1, audioIndex_ = -1;
    int outChannels_ = 0;
    double frameRate_ = 30;
    // In ticks of videoBase_, not seconds.
    int64_t start_ = 0;
    AVRational videoBase_{1, 1}, audioBase_{1, 1};
    // damaged_ marks an interrupted read or seek, whose error state the next Seek must clear.
    bool draining_ = false, videoDone_ = false, audioDone_ = false, damaged_ = false;
    std::atomic<bool> interrupt_{false};
    std::atomic<bool> waiting_{false};
    std::atomic<uint64_t> bytes_{0};
};

}  // namespace

void FfmpegVideo::Install() {
    SetVideoStreamFactory([] { return std::make_unique<FfmpegStream>(); });
}

}  // namespace engine
