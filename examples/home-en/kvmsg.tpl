Hello, @name!

You requested the file @file from @kvnm - it is attached to this message.

Description of the file:
@desc
Sent @date at @time from @addr.
