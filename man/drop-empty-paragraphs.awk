# scdoc opens a paragraph (.P) after every heading, before every heading and before the end of
# every indented block: paragraphs with nothing in them, which man skips and mandoc -T lint
# warns about. Drops each .P that follows a heading or another .P, or that a heading or the
# end of the page follows; one before the end of an indented block moves past it, so the
# blocks keep their spacing.
/^\.P$/ {
    if (prev !~ /^\.(TH|SH|SS|P)( |$)/)
        pending = 1
    next
}
/^\.RE( |$)/ {
    print
    prev = $0
    next
}
{
    if (pending && $0 !~ /^\.(SH|SS|P)( |$)/)
        print ".P"
    pending = 0
    print
    prev = $0
}
