Hello, @name!

The file areas of @kvnm at @addr:
@kvlist
To get a file, write its name in the subject of a message to @kvnm.
