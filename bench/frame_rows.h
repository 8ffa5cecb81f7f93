// frame_rows.h: the rows of the frame-path benchmarks, shared by the stand-in and the real-GL run.
//
// Each row runs at 320x200, 640x480 and 1920x1080 on frames of random indices, with the
// texture pitch equal to the frame width and to the next power of two, and reports frame
// output bytes (w x h x 2) per second, so that rows compare by throughput. Upload rows also
// report the texel bytes handed to glTexSubImage2D per upload. Where GL goes is up to the
// binary that links these rows: the recording stand-in, or a real context.
#ifndef TESSIVAL_BENCH_FRAME_ROWS_H
#define TESSIVAL_BENCH_FRAME_ROWS_H

// Adds to the run's context which conversion path ran ("convert_path"), whether
// TESSIVAL_CONVERT forced it ("convert_forced", its value or empty) and whether the processor
// has AVX-512 VBMI ("avx512vbmi": "yes" or "no"). Before the first row runs.
void addConvertContext();
// SDL 1.2's own 8-bit to RGB565 blit, and the floors: memcpy of the output bytes, memcmp of
// the 8-bit frame against an equal copy, and reading the frame and writing a texel per index
// with no lookup.
void registerPeerRows();
// convertFrame alone by the chosen path, then by each path (skipped where the processor lacks
// it), and the SSE2 rows from copies placed at four offsets, timed in turn.
void registerConvertRows();
// ScreenTexture::upload of an unchanged frame, one changed band, every band changed, an
// unchanged frame after a palette change of every colour and after the palette is set again
// with the same colours, and the whole-texture path.
void registerUploadRows();

#endif
