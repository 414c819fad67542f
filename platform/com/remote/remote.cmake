# Calls between apartments and processes, part of tamsel_com (included by ../CMakeLists.txt).
target_sources(tamsel_com PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/apartment_calls.cpp
  ${CMAKE_CURRENT_LIST_DIR}/brief_poll.cpp
  ${CMAKE_CURRENT_LIST_DIR}/call_timeout.cpp
  ${CMAKE_CURRENT_LIST_DIR}/class_objects.cpp
  ${CMAKE_CURRENT_LIST_DIR}/connection.cpp
  ${CMAKE_CURRENT_LIST_DIR}/exports.cpp
  ${CMAKE_CURRENT_LIST_DIR}/frame_buffers.cpp
  ${CMAKE_CURRENT_LIST_DIR}/frame_memory.cpp
  ${CMAKE_CURRENT_LIST_DIR}/frame_reader.cpp
  ${CMAKE_CURRENT_LIST_DIR}/global_table.cpp
  ${CMAKE_CURRENT_LIST_DIR}/interface_table.cpp
  ${CMAKE_CURRENT_LIST_DIR}/keep_alive.cpp
  ${CMAKE_CURRENT_LIST_DIR}/marshal_stream.cpp
  ${CMAKE_CURRENT_LIST_DIR}/memory_budget.cpp
  ${CMAKE_CURRENT_LIST_DIR}/object_ref.cpp
  ${CMAKE_CURRENT_LIST_DIR}/proxy_manager.cpp
  ${CMAKE_CURRENT_LIST_DIR}/router.cpp
  ${CMAKE_CURRENT_LIST_DIR}/send_backlog.cpp
  ${CMAKE_CURRENT_LIST_DIR}/server_activation.cpp
  ${CMAKE_CURRENT_LIST_DIR}/socket.cpp
  ${CMAKE_CURRENT_LIST_DIR}/wire.cpp
)
tamsel_interfaces(tamsel_com FILES
  ${CMAKE_CURRENT_LIST_DIR}/../idl/unknwn.idl
  ${CMAKE_CURRENT_LIST_DIR}/../idl/objidl.idl
  ${CMAKE_CURRENT_LIST_DIR}/../idl/ocidl.idl
)
