Hello, @name!

This is the file and FAQ server @kvnm at @addr.
Write the request in the subject of a message to @kvnm, one request a
message:

  file_name   - send a file of the file areas
  topic_name  - send a FAQ topic (long topics come in parts)
  %list       - the file areas with the descriptions of their files
  %faqs       - the FAQ topics
  %ver        - the version of the server
  %stat       - who requested what today
  %help       - this help

Help sent @date at @time.
