# The frame conversion's paths, one file per instruction set, each built for its own.
#
# Their functions and loops are aligned to 64 bytes, so that their speed does not depend on
# where the linker happens to put them. The benchmark's placed copies use the same flags.
set(TESSIVAL_HOT_LOOP_FLAGS -falign-functions=64 -falign-loops=64)
set(TESSIVAL_AVX512VBMI_FLAGS -mavx512f -mavx512bw -mavx512vbmi)
if(WIN32)
    # GCC does not align the Windows x64 stack to 32 or 64 bytes for spilled AVX registers, and
    # spills with aligned moves: the assembler makes every aligned vector move an unaligned one.
    list(APPEND TESSIVAL_AVX512VBMI_FLAGS -Wa,-muse-unaligned-vector-move)
endif()

set(frame_convert_dir ${CMAKE_CURRENT_LIST_DIR}/../src/render)

function(tessival_add_frame_convert target)
    set(dir ${frame_convert_dir})
    if(EMSCRIPTEN)
        # WebAssembly has neither instruction set: the plain loop alone (frame_convert.cpp).
        target_sources(${target} PRIVATE ${dir}/frame_convert.cpp)
        return()
    endif()
    target_sources(${target} PRIVATE ${dir}/frame_convert.cpp ${dir}/frame_convert_sse2.cpp
                                     ${dir}/frame_convert_avx512vbmi.cpp)
    set_property(SOURCE ${dir}/frame_convert_sse2.cpp ${dir}/frame_convert_avx512vbmi.cpp APPEND PROPERTY COMPILE_OPTIONS ${TESSIVAL_HOT_LOOP_FLAGS})
    set_property(SOURCE ${dir}/frame_convert_avx512vbmi.cpp APPEND PROPERTY COMPILE_OPTIONS
                 ${TESSIVAL_AVX512VBMI_FLAGS})
endfunction()
