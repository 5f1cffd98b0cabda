# The fuzz targets, declared once: each target's entry file fuzz/fuzz_NAME.cpp, the seed folder
# under fuzz/seeds/, the ordinary library its replay links with, and (for the libFuzzer build in
# fuzz/CMakeLists.txt) the fuzz library compiled with coverage. Inputs that once crashed a
# target are kept in fuzz/crashes/NAME/ and replayed with the seeds.
set(LW_FUZZ_TARGETS swf_loader mark_avm2 flv_reader invoke_parser project_loader package_reader ui_message movie_description)
set(LW_FUZZ_SEEDS_swf_loader swf)
set(LW_FUZZ_SEEDS_mark_avm2 swf)
set(LW_FUZZ_SEEDS_flv_reader flv)
set(LW_FUZZ_SEEDS_invoke_parser invoke)
set(LW_FUZZ_SEEDS_project_loader project)
set(LW_FUZZ_SEEDS_package_reader package)
set(LW_FUZZ_SEEDS_ui_message ui)
set(LW_FUZZ_SEEDS_movie_description described)
set(LW_FUZZ_LIBRARY_swf_loader media)
set(LW_FUZZ_LIBRARY_mark_avm2 media)
set(LW_FUZZ_LIBRARY_flv_reader media)
set(LW_FUZZ_LIBRARY_invoke_parser bridge)
set(LW_FUZZ_LIBRARY_project_loader model)
set(LW_FUZZ_LIBRARY_package_reader publish)
set(LW_FUZZ_LIBRARY_ui_message ui)
set(LW_FUZZ_LIBRARY_movie_description media)
