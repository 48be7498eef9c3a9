# Installs the build into WORK, builds the README's host against that tree, and has it print on the sample printer.
function(run)
  execute_process(COMMAND ${ARGN} WORKING_DIRECTORY ${WORK} COMMAND_ERROR_IS_FATAL ANY)
endfunction()

file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK})
run(${CMAKE_COMMAND} --install ${BUILD} --prefix ${WORK}/prefix)
run(${CMAKE_COMMAND} -S ${CMAKE_CURRENT_LIST_DIR}/readme_host -B build -G ${GENERATOR} --no-warn-unused-cli
    -DCMAKE_C_COMPILER=${C_COMPILER} ${CROSS} -DCMAKE_PREFIX_PATH=${WORK}/prefix -DREADME=${README})
run(${CMAKE_COMMAND} --build build)

# With a backslash, the INI file's directory is found on both platforms.
run(${EMULATOR} ${WORK}/prefix/bin/host${SUFFIX} "${BUILD}/bin\\printer.ini" page.prn)
run(${EMULATOR} ${WORK}/prefix/bin/ink_host${SUFFIX} ${BUILD}/bin/printer_inks.bin)

# Two bits for each of 600 x 600 dots in four inks, besides the commands.
file(SIZE ${WORK}/page.prn size)
if(size LESS 360000)
  message(FATAL_ERROR "The stream has only ${size} bytes")
endif()
