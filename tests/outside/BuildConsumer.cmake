# Compiles and runs consumer.cpp the way an outside program would be built.
file(MAKE_DIRECTORY ${OUT})
set(flags -std=c++20 -I${ROOT})
if(SANITIZE)
  list(APPEND flags -fsanitize=address,undefined)
endif()
execute_process(
  COMMAND ${CXX} ${flags} ${ROOT}/tests/outside/consumer.cpp -o ${OUT}/consumer
          -L${BIN} -lorvcore -lorvplatform -Wl,-rpath,${BIN}
  RESULT_VARIABLE built)
if(NOT built EQUAL 0)
  message(FATAL_ERROR "the outside program does not compile against engine/orvcore.h")
endif()
execute_process(COMMAND ${CMAKE_COMMAND} -E env ORV_CONSUMER_DIR=${OUT} --unset=DISPLAY
                        --unset=WAYLAND_DISPLAY ${OUT}/consumer RESULT_VARIABLE ran)
if(NOT ran EQUAL 0)
  message(FATAL_ERROR "the outside program failed")
endif()
